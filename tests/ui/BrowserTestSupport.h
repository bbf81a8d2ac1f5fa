#pragma once

#include "tests/support/HeadlessHost.h"
#include "tests/support/TemporaryFolder.h"
#include "toolbars/CodeBrowser.h"
#include "toolbars/clsToolbar.h"
#include "ui/CodeBrowserWindow.h"
#include "ui/CommandBar.h"

#include <QToolButton>

#include <memory>
#include <string>

namespace quillon::testing {

// The host services of the desktop program for the Access host: its selection window and the
// floating toolbar.
class BrowserHostServices final : public host::HostServices {
public:
    platform::Window* customSelectionWindow(host::HostKind kind) override;
    void showFloatingToolbar() override;
};

// The windows as quillon gui starts them, on the offscreen platform: the code browser shown with
// the command bar in it, messages recorded, and a registry of the test's own.
class BrowserWindowTest : public HeadlessHostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the browser and its command bar.
    void start();
    // Releases the command bar (saving its placement) and unloads the browser.
    void stop();

    ui::CodeBrowserWindow& window();
    QToolBar& commandBar();
    // The button of a command on the command bar.
    QToolButton* button(const char* description);
    // Writes the sample project, its Module1 holding the given number of lines, as a workbook.
    std::string writeWorkbook(const std::string& name, int lines = 8);
    std::vector<std::string> messages() const;

    TemporaryFolder folder{"quillon-ui"};
    BrowserHostServices services;
    std::unique_ptr<toolbars::CodeBrowser> browser;
    std::unique_ptr<toolbars::clsToolbar> toolbar;
};

// True when the picture shows more than one colour: the window drew something.
bool showsSomething(const QImage& image);

} // namespace quillon::testing
