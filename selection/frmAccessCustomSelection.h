#pragma once

#include "selection/CustomSelectionForm.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon::selection {

// The custom selection window of the Access host: the root "Components", a folder per module
// type and the modules of the Access application, members on demand. No project level. The
// floating toolbar shows and hides it.
class frmAccessCustomSelection final
    : public platform::Form<frmAccessCustomSelection, CustomSelectionView>,
      public CustomSelectionForm {
public:
    std::string_view windowName() const override { return "frmAccessCustomSelection"; }
    void showModal(platform::Window* owner) override { Show(owner); }
    void setCaption(std::string_view caption) override;
    // Refused while the tree loads. Saves the options.
    void unload() override;

    void LoadCustomSelectionTreeview() override;
    // Only lays out the top tool bar: the floating toolbar shows the window.
    void SelectionChanged() override;
    // Sets the print-what option to the chosen entry's code; ignored while the list is filled.
    void cboPrintWhat_Click(int listIndex) override;
    // Open their dialogs whatever runs: the Access driver refuses a second job itself.
    void cmdExport_Click() override;
    void cmdOptions_Click() override;

    // The five print-what entries, each with its code.
    static const std::vector<PrintWhatEntry>& printWhatEntries();
    // The folder of an Access module type; "Unknown" for a type the tree leaves out.
    static std::string_view folderCaption(int moduleType);

protected:
    host::HostKind hostKind() const override { return host::HostKind::Access; }
    CustomSelectionView& selectionView() override;
    std::size_t componentNamePart() const override { return 2; }
    void ShowMemberNodes(TreeNode& node, const std::string& componentName) override;
    void ConfigureButtons() override {}
    // Access has no code editor, so no active project to name the file after.
    std::string defaultSaveName() const override { return {}; }
    std::string defaultRestoreName() const override { return "Quillmark.ssl"; }

private:
    void Form_Load() override;

    bool m_fillingList = false;
};

// The Access selection window of this process, created on first use.
frmAccessCustomSelection& AccessCustomSelection();

} // namespace quillon::selection
