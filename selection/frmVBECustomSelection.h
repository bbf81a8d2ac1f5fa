#pragma once

#include "selection/CustomSelectionForm.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon::selection {

// The custom selection window of Word, Excel and PowerPoint hosts: a tree of the editor's
// projects (locked ones left out), their component-type folders, components and, on demand,
// members. Shown while the print-what option is "Custom Selection".
class frmVBECustomSelection final
    : public platform::Form<frmVBECustomSelection, CustomSelectionView>,
      public CustomSelectionForm {
public:
    std::string_view windowName() const override { return "frmVBECustomSelection"; }
    void showModal(platform::Window* owner) override { Show(owner); }
    void setCaption(std::string_view caption) override;
    // Refused while the tree loads. Empties CustomSelectionProjects and saves the options.
    void unload() override;

    void LoadCustomSelectionTreeview() override;
    // Selects the print-what option's entry and shows or hides the window.
    void SelectionChanged() override;
    // Sets the print-what option to the entry's code, which is its position.
    void cboPrintWhat_Click(int listIndex) override;

    // The eight print-what entries; an entry's position is its code.
    static const std::vector<PrintWhatEntry>& printWhatEntries();
    // The folder of a component type; "Unknown" for a type the tree leaves out.
    static std::string_view folderCaption(int componentType);

protected:
    host::HostKind hostKind() const override { return host::HostKind::VBE; }
    CustomSelectionView& selectionView() override;
    std::size_t componentNamePart() const override { return 3; }
    void ShowMemberNodes(TreeNode& node, const std::string& componentName) override;
    void ConfigureButtons() override;
    // The active project's name and ".ssl"; empty without an active project.
    std::string defaultSaveName() const override;
    std::string defaultRestoreName() const override { return defaultSaveName(); }

private:
    void Form_Load() override;
};

// The VBE selection window of this process, created on first use.
frmVBECustomSelection& VBECustomSelection();

} // namespace quillon::selection
