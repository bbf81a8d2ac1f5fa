/*
 * Gives toolbar tests a registry in a temporary folder and small helpers for writing Office
 * documents and reading back message and tree texts. The registry variable is set before the base
 * class starts and removed only after the registry is closed.
 */
#include "tests/toolbars/ToolbarTestSupport.h"

#include "host/providers/VbaProjectWriter.h"
#include "options/registry/Registry.h"
#include "tests/support/Files.h"

#include <cstdlib>
#include <fstream>

namespace quillon::testing {

void ToolbarTest::SetUp() {
    setenv("QUILLON_REGISTRY_DIR", (folder.path() / "registry").c_str(), 1);
    HeadlessHostTest::SetUp();
}

void ToolbarTest::TearDown() {
    HeadlessHostTest::TearDown();
    options::registry::theRegistry().closeAll();
    unsetenv("QUILLON_REGISTRY_DIR");
}

std::string ToolbarTest::writeDocument(const std::string& name,
                                       const host::providers::VbaProject& project,
                                       host::providers::OfficeHost host) {
    // The project is turned into document bytes in memory and written to the fixture's folder, so
    // the file goes away with the fixture.
    return folder.write(name, host::providers::writeOffice97Document(project, host));
}

std::vector<std::string> ToolbarTest::messages() const {
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest& request : ui->shownMessages())
        texts.push_back(request.Text);
    return texts;
}

std::vector<std::string> childTexts(const toolbars::ProjectTreeNode& node) {
    std::vector<std::string> texts;
    // Goes one level deep: grandchildren are not listed.
    for (const toolbars::ProjectTreeNode& child : node.Children)
        texts.push_back(child.Text);
    return texts;
}

} // namespace quillon::testing
