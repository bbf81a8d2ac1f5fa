#pragma once

#include "selection/frmVBECustomSelection.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TemporaryFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace quillon::testing {

// A module of Subs with empty bodies after the declarations (none when empty).
std::string subsModule(const std::vector<std::string>& subs,
                       const std::string& declarations = "Option Explicit");

// A VBE host in memory and a selection window of its own, which saves no options.
class SelectionTest : public HeadlessHostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<host::providers::MemoryProject> addProject(const std::string& name,
                                                               bool locked = false);

    selection::frmVBECustomSelection& window() { return *m_window; }
    selection::SelectionTree& tree() { return m_window->trwCustomSelection(); }
    // The node of the key; fails the test when there is none.
    selection::TreeNode& node(const std::string& key);
    bool has(const std::string& key) { return tree().find(key) != nullptr; }
    std::string mark(const std::string& key);
    // The texts of the node's children, in display order.
    std::vector<std::string> childTexts(const std::string& key);
    void click(const std::string& key) { window().trwCustomSelection_NodeClick(node(key)); }
    void expand(const std::string& key) { window().trwCustomSelection_Expand(node(key)); }
    // The keys LoadCustomSelectionComponentsToPrint gives.
    std::vector<std::string> componentsToPrint();
    std::vector<std::string> messageTexts() const;

    TemporaryFolder folder;

private:
    std::unique_ptr<selection::frmVBECustomSelection> m_window;
};

} // namespace quillon::testing
