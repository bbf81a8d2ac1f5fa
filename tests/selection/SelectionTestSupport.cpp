/*
 * Gives a test a VBE host in memory with its own selection window, and short ways to reach the
 * tree by node key. A test adds projects first and then loads the tree, after which marks, texts
 * and the components to print can be read. The window is owned here, while the run state holds a
 * bare pointer to it from SetUp to TearDown. The options and the list of selected nodes are shared
 * state.
 */
#include "SelectionTestSupport.h"

#include "host/RunState.h"
#include "options/clsOptions.h"
#include "selection/CustomSelection.h"

namespace quillon::testing {

std::string subsModule(const std::vector<std::string>& subs, const std::string& declarations) {
    // Empty declarations add no line, so the text then starts directly with the first Sub.
    std::string text = declarations.empty() ? std::string() : declarations + "\r\n";
    for (const std::string& sub : subs)
        text += "Public Sub " + sub + "()\r\n    Debug.Print \"" + sub + "\"\r\nEnd Sub\r\n";
    return text;
}

void SelectionTest::SetUp() {
    HeadlessHostTest::SetUp();
    if (HasFatalFailure())
        return;
    options::sharedOptions().PrintWhat = selection::PrintWhatCustomSelection;
    m_window = std::make_unique<selection::frmVBECustomSelection>();
    m_window->setSavesOptionsOnUnload(false);
    host::runState().CustomSelectionWindow = m_window.get();
}

void SelectionTest::TearDown() {
    // The run state's pointer is cleared before the window it points to is destroyed.
    host::runState().CustomSelectionWindow = nullptr;
    m_window->unload();
    m_window.reset();
    HeadlessHostTest::TearDown();
}

std::shared_ptr<host::providers::MemoryProject> SelectionTest::addProject(const std::string& name,
                                                                          bool locked) {
    auto project =
        vbe->addProject({name,
                         {},
                         "/work/" + name + ".xls",
                         locked ? host::model::vbext_pp_locked : host::model::vbext_pp_none});
    // The first project added becomes the active one, and later ones leave that as it is.
    if (!vbe->ActiveVBProject())
        vbe->setActiveVBProject(project);
    return project;
}

selection::TreeNode& SelectionTest::node(const std::string& key) {
    selection::TreeNode* found = tree().find(key);
    if (!found)
        throw std::runtime_error("no node " + key);
    return *found;
}

std::string SelectionTest::mark(const std::string& key) {
    return std::string(selection::markName(node(key).Image));
}

std::vector<std::string> SelectionTest::childTexts(const std::string& key) {
    std::vector<std::string> texts;
    for (const auto& child : node(key).Children)
        texts.push_back(child->Text);
    return texts;
}

std::vector<std::string> SelectionTest::componentsToPrint() {
    // A reference to the shared list that the call below fills; it is cleared first so keys from
    // an earlier call cannot mix in.
    auto& nodes = selection::selectionState().SelectedNodes;
    nodes.clear();
    window().LoadCustomSelectionComponentsToPrint();
    std::vector<std::string> keys;
    for (const auto& node : nodes)
        keys.push_back(node->Key);
    return keys;
}

std::vector<std::string> SelectionTest::messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& message : ui->shownMessages())
        texts.push_back(message.Text);
    return texts;
}

} // namespace quillon::testing
