#pragma once

#include "codemodel/Members.h"
#include "host/RunState.h"
#include "platform/ErrorTrace.h"
#include "platform/Form.h"
#include "selection/CustomSelection.h"
#include "selection/SelectionTree.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon::selection {

// An entry of the print-what list: its option code and its text.
struct PrintWhatEntry {
    int Code;
    std::string Text;
};

// What a custom selection window shows: the tree (followed through its observer), the
// print-what list, and the three tool bars.
class CustomSelectionView : public platform::FormView {
public:
    // The observer of the tree; null for a view that shows none.
    virtual TreeObserver* treeObserver() { return nullptr; }
    virtual void setCaption(const std::string& caption) { (void)caption; }
    virtual void setPrintWhatList(const std::vector<PrintWhatEntry>& entries) { (void)entries; }
    // -1 selects no entry.
    virtual void setPrintWhatIndex(int index) { (void)index; }
    // While the tree loads, the view lets pending events run; it takes no command meanwhile.
    virtual void setLoading(bool loading) { (void)loading; }
};

// The logic both custom selection windows share: the tree and its three-state marks, what the
// print drivers ask of it, and saving and restoring selections. The VBE and Access windows add
// how the tree is built from their host. Every operation reports its failures through the error
// trace (module "docCustomSelection") and ends.
class CustomSelectionForm : public SelectionWindow {
public:
    SelectionTree& trwCustomSelection() { return m_tree; }
    const SelectionTree& trwCustomSelection() const { return m_tree; }

    void LoadCustomSelectionComponentsToPrint() override;
    // True when SavedSelections holds the node's key with a mark other than "NotSelected".
    bool isNodeSelected(const TreeNode* node) const;
    // Whether a member of a component being printed is ticked; always true unless the print-what
    // option is "Custom Selection". key is the component node's key, and for the declarations
    // (kind -1, no member) that key followed by "  [Declarations]".
    bool isMemberSelected(const host::model::VBComponent& component,
                          const codemodel::Member* member, codemodel::MemberKind kind,
                          std::string_view key) override;
    // The mark saved for a key, "NotSelected" when none is.
    Mark GetImageKey(std::string_view key) const;

    // ---- Events of the view ------------------------------------------------------------------
    // A click on a node: loads a collapsed component's members when it is not selected yet,
    // toggles the mark, and carries it to the descendants and the ancestors.
    void trwCustomSelection_NodeClick(TreeNode& node);
    // Any click in the tree chooses "Custom Selection".
    void trwCustomSelection_Click();
    // Loads a collapsed component's members before it shows them.
    void trwCustomSelection_Expand(TreeNode& node);
    // The entry at the list position was chosen.
    virtual void cboPrintWhat_Click(int listIndex) = 0;
    void cmdPreview_Click();
    void cmdPrint_Click();
    virtual void cmdExport_Click();
    virtual void cmdOptions_Click();
    void cmdRefresh_Click();
    // Asks for a file and saves or restores the selection; cancelling does nothing.
    void cmdSave_Click();
    void cmdOpen_Click();
    void chkAlwaysShowCustomWindow_Click(bool checked);

    // ---- Saved selections, with the file already chosen ----------------------------------------
    // Writes the root's line, then every marked node depth first. False after a failure, which
    // is reported.
    bool SaveCustomSelection(const std::string& path);
    // Reads the file into SavedSelections and rebuilds the tree with its marks. False after a
    // failure, which the user is told of ("Failure to open file ...").
    bool RestoreSelection(const std::string& path);
    // The lines a save writes: key and mark name.
    std::vector<std::pair<std::string, std::string>> savedSelectionLines() const;

    // Loads every component's members (the command line lists them all).
    void loadAllMembers();
    // The node of the key; a member, "(Declarations)" or placeholder key of a collapsed
    // component loads that component's members first, as expanding it would. Null when no node
    // has the key.
    TreeNode* findNodeLoadingMembers(std::string_view key);

    // True while the tree is being built or members loaded.
    bool isLoading() const { return m_loadDepth > 0; }
    // Closing the window saves the options; the command line's runs never do.
    void setSavesOptionsOnUnload(bool saves) { m_savesOptions = saves; }

protected:
    CustomSelectionForm() = default;

    virtual host::HostKind hostKind() const = 0;
    // The view, loading the window first when it is not loaded.
    virtual CustomSelectionView& selectionView() = 0;
    // The component's name in a key split at ".".
    virtual std::size_t componentNamePart() const = 0;
    // Reads a component's members under its node.
    virtual void ShowMemberNodes(TreeNode& node, const std::string& componentName) = 0;
    // Shows or hides the window and lays out its top tool bar for the print-what option.
    virtual void ConfigureButtons() = 0;
    // The names the file dialogs offer.
    virtual std::string defaultSaveName() const = 0;
    virtual std::string defaultRestoreName() const = 0;

    // Member nodes from a module: "(Declarations)" when it has declaration lines, then each
    // member; the node's kind becomes Component and its children sorted.
    void addMemberNodes(TreeNode& node,
                        const std::shared_ptr<const host::model::ModuleCode>& module);
    // Adds a component node with its mark, and its members at once when a restore marked it,
    // else the placeholder.
    void addComponentNode(TreeNode& folder, const std::string& key, const std::string& name,
                          platform::ErrorTrace& trace);
    void loadMembersOf(TreeNode& node);
    void CheckChildren(TreeNode* first, Mark mark);
    void CheckParent(TreeNode* node, Mark mark);
    void LoadComponentNodesToPrint(const TreeNode* first);
    // Detaches the view from the tree before it goes, and empties the tree.
    void unloadTree();
    void saveOptionsOnUnload();
    // Shows the warning of a command refused while a job runs.
    static void showInProgress(const std::string& text);

    // Marks the tree as loading (hourglass, view told) for its lifetime; nests.
    class Loading {
    public:
        explicit Loading(CustomSelectionForm& form);
        ~Loading();
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

    private:
        CustomSelectionForm& m_form;
    };

    SelectionTree m_tree;
    bool m_alwaysShowCustomWindow = false;

private:
    int m_loadDepth = 0;
    bool m_savesOptions = true;
};

// The part of a node's key at index, the key split at "."; empty past the last part.
std::string keyPart(std::string_view key, std::size_t index);

} // namespace quillon::selection
