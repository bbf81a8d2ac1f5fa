#pragma once

#include "codemodel/MemberSelection.h"
#include "host/RunState.h"
#include "host/model/VBIDE.h"
#include "selection/SavedSelections.h"

#include <memory>
#include <string>
#include <vector>

// What the custom selection windows share with the print jobs and the toolbars: the nodes ticked
// in the selection tree, the projects they belong to, the restored selection, and the public
// operations of the window of the host kind.
namespace quillon::selection {

// A component node chosen for printing, as the print jobs read it. Its key is its path joined by
// ".": in the VBE tree the project part in positions 0 and 1 and the component's name in
// position 3; in the Access tree the module's name in position 2.
struct SelectionNode {
    std::string Key;
    std::string Text;
};

// A project of the VBE selection tree: the host's project and the key of its node.
struct clsProject {
    std::shared_ptr<host::model::VBProject> Project;
    std::string ProjectKey;
};

// The custom selection's part of the run-time state, one per process.
struct SelectionState {
    // Component nodes chosen for printing, in tree order; the print driver empties it before
    // asking for it to be filled.
    std::vector<std::shared_ptr<SelectionNode>> SelectedNodes;
    // One record per project node of the VBE selection tree.
    std::vector<std::shared_ptr<clsProject>> CustomSelectionProjects;
    // The lines of the last restored file; every build of the tree takes its marks from here.
    SavedSelectionList SavedSelections;
    // True while a restore rebuilds the tree.
    bool RestoringSelection = false;
};

SelectionState& selectionState();
// Back to the state of a fresh process (tests).
void resetSelection();

// The print-what code of "Custom Selection".
inline constexpr int PrintWhatCustomSelection = 6;

// The public operations of a custom selection window, which the toolbars and the print drivers
// reach through RunState::CustomSelectionWindow. As a member selection it tells, member by
// member, whether a component's member is to be printed.
class SelectionWindow : public codemodel::MemberSelection {
public:
    // (Re)builds the tree from the host, with the marks of SavedSelections.
    virtual void LoadCustomSelectionTreeview() = 0;
    // Brings the window in line with the print-what option.
    virtual void SelectionChanged() = 0;
    // Appends the component nodes ticked wholly or in part to SelectedNodes, in tree order,
    // building the tree first when it has no nodes.
    virtual void LoadCustomSelectionComponentsToPrint() = 0;
};

// The window in RunState::CustomSelectionWindow when it is a selection window; else null.
SelectionWindow* customSelectionWindow();

// What the selection windows start in the layers above them: the print jobs and the dialogs.
// Each call does nothing here; the program installs the real ones.
class SelectionCommands {
public:
    virtual ~SelectionCommands() = default;
    // Runs the print job driver of the host kind: a preview (true) or a printout.
    virtual void PrintSourceCode(host::HostKind host, bool preview) {
        (void)host;
        (void)preview;
    }
    // Shows the export dialog modeless.
    virtual void showExportDialog() {}
    // Shows the options dialog modeless.
    virtual void showOptionsDialog() {}
};

SelectionCommands& selectionCommands();
// Installs the commands (null: none) and returns the ones they replace.
std::shared_ptr<SelectionCommands>
setSelectionCommands(std::shared_ptr<SelectionCommands> commands);

} // namespace quillon::selection
