#pragma once

#include "host/model/VBIDE.h"

#include <memory>
#include <string>
#include <vector>

// What the print jobs read of the custom selection: the nodes ticked in the selection tree and
// the projects they belong to.
namespace quillon::selection {

// A node of the selection tree. A component node's key is its path joined by ".": the project
// part in positions 0 and 1, the component's name in position 3.
struct SelectionNode {
    std::string Key;
    std::string Text;
};

// A project of the selection tree: the host's project and the key of its node.
struct SelectionProject {
    std::shared_ptr<host::model::VBProject> Project;
    std::string ProjectKey;
};

// What the print drivers ask of the custom selection window (RunState::CustomSelectionWindow).
class CustomSelectionSource {
public:
    virtual ~CustomSelectionSource() = default;
    // Appends the component nodes ticked wholly or in part to SelectedNodes, in the tree's
    // order, building the tree first when it has no nodes.
    virtual void LoadCustomSelectionComponentsToPrint() = 0;
};

// The custom selection's part of the run-time state, one per process: filled by the selection
// windows, read by the print drivers.
struct SelectionState {
    // Component nodes chosen for printing, in tree order.
    std::vector<std::shared_ptr<SelectionNode>> SelectedNodes;
    // One record per project node of the selection tree.
    std::vector<std::shared_ptr<SelectionProject>> CustomSelectionProjects;
};

SelectionState& selectionState();
// Back to the state of a fresh process (tests).
void resetSelection();

} // namespace quillon::selection
