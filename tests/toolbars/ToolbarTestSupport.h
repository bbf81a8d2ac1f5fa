#pragma once

#include "host/providers/OfficeDocument.h"
#include "host/providers/VbaProject.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TemporaryFolder.h"
#include "toolbars/CodeBrowser.h"

#include <string>
#include <vector>

namespace quillon::testing {

// A headless process with a registry of its own in a temporary folder, where the test also
// writes its documents.
class ToolbarTest : public HeadlessHostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the project as an Office 97 document of the host and returns its path.
    std::string
    writeDocument(const std::string& name, const host::providers::VbaProject& project,
                  host::providers::OfficeHost host = host::providers::OfficeHost::Excel);
    std::vector<std::string> messages() const;

    TemporaryFolder folder{"quillon-toolbars"};
};

// What a code browser was last told to show.
class RecordingBrowserView final : public toolbars::CodeBrowserView {
public:
    void setTitle(const std::string& title) override { Title = title; }
    void setIcon(const platform::Picture&) override {}
    void setProjects(const std::vector<toolbars::ProjectTreeNode>& projects) override {
        Projects = projects;
    }
    void selectNode(const toolbars::TreeRef& node) override { Selected = node; }
    void showCode(const toolbars::CodePaneContent& content) override { Code = content; }
    void setRecentDocuments(const std::vector<std::string>& paths) override { Recent = paths; }
    void setStatus(const std::string& text) override { Status = text; }
    void watch(const std::vector<std::string>& paths) override { Watched = paths; }
    void restorePlacement(const toolbars::BrowserPlacement& placement) override {
        Placement = placement;
    }
    toolbars::BrowserPlacement placement() const override { return Placement; }

    std::string Title;
    std::vector<toolbars::ProjectTreeNode> Projects;
    toolbars::TreeRef Selected;
    toolbars::CodePaneContent Code;
    std::vector<std::string> Recent;
    std::string Status;
    std::vector<std::string> Watched;
    toolbars::BrowserPlacement Placement;
};

// The texts of a node's children.
std::vector<std::string> childTexts(const toolbars::ProjectTreeNode& node);

} // namespace quillon::testing
