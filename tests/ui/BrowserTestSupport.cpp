/*
 * Sets up and takes down the surroundings in which the code browser's windows are tested. SetUp
 * points the registry at a folder of the test and installs the views; a test then calls start,
 * which creates the browser and the command bar, shows the window and makes the browser's VBE the
 * host's. The accessors look up the window and its widgets at the time of the call, so they are
 * for use between start and stop. TearDown calls stop itself, so a test need not.
 */
#include "tests/ui/BrowserTestSupport.h"

#include "host/RunState.h"
#include "host/providers/VbaProjectWriter.h"
#include "jobs/JobRequest.h"
#include "jobs/frmExport.h"
#include "jobs/frmOptions.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/registry/Registry.h"
#include "selection/CustomSelection.h"
#include "selection/frmAccessCustomSelection.h"
#include "selection/frmVBECustomSelection.h"
#include "tests/support/SampleProject.h"
#include "toolbars/SelectionHooks.h"
#include "toolbars/frmAbout.h"
#include "toolbars/frmToolbar.h"
#include "ui/JobWindows.h"
#include "ui/Views.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>

namespace quillon::testing {

platform::Window* BrowserHostServices::customSelectionWindow(host::HostKind kind) {
    if (kind == host::HostKind::Access)
        return &selection::AccessCustomSelection();
    return &selection::VBECustomSelection();
}

void BrowserHostServices::showFloatingToolbar() {
    toolbars::floatingToolbar().Show(nullptr);
}

void BrowserWindowTest::SetUp() {
    // Set before the base SetUp runs, so that anything it opens in the registry already lies in
    // the test's folder.
    setenv("QUILLON_REGISTRY_DIR", (folder.path() / "registry").c_str(), 1);
    HeadlessHostTest::SetUp();
    ui::installViews();
    // The windows' commands as quillon gui connects them.
    toolbars::connectSelectionWindow();
}

void BrowserWindowTest::TearDown() {
    // Also right for a test that never called start: stop checks browser first, and resetting an
    // empty pointer does nothing.
    stop();
    toolbars::releaseFloatingToolbar();
    selection::AccessCustomSelection().unload();
    jobs::releasePreviewWindow(host::HostKind::Access);
    jobs::releaseVBEcodePreview();
    ui::removeJobWindows();
    jobs::releaseOptionsDialog();
    jobs::releaseExportDialog();
    toolbars::aboutWindow().unload();
    selection::setSelectionCommands(nullptr);
    HeadlessHostTest::TearDown();
    // Comes after everything that may still save on its way out, and before the variable that
    // names the folder is removed.
    options::registry::theRegistry().closeAll();
    unsetenv("QUILLON_REGISTRY_DIR");
}

void BrowserWindowTest::start() {
    browser = std::make_unique<toolbars::CodeBrowser>();
    browser->prepare();
    browser->setHostServices(&services);
    toolbar = std::make_unique<toolbars::clsToolbar>();
    toolbar->CreateCustomToolbar();
    browser->Show(nullptr);
    host::runState().HostVBE = browser->VBE();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
}

void BrowserWindowTest::stop() {
    // As the entry class ends: the windows go first, then the command bar saves its placement.
    if (browser)
        browser->unload();
    // The browser object is unloaded by now but still exists while the command bar goes; it is
    // destroyed last.
    toolbar.reset();
    browser.reset();
}

ui::CodeBrowserWindow& BrowserWindowTest::window() {
    return *ui::CodeBrowserWindow::current();
}

QToolBar& BrowserWindowTest::commandBar() {
    return *window().findChild<QToolBar*>(QStringLiteral("Quillon"));
}

QToolButton* BrowserWindowTest::button(const char* description) {
    return commandBar().findChild<QToolButton*>(QString::fromLatin1(description));
}

std::string BrowserWindowTest::writeWorkbook(const std::string& name, int lines) {
    host::providers::VbaProject project = sampleProject();
    std::string code;
    for (int i = 1; i <= lines; ++i)
        code += "Debug.Print \"line " + std::to_string(i) + "\"\r\n";
    // Replaces the second module, so the sample project must hold at least two. Each line ends
    // with CR LF, the last one too; a count of 0 gives an empty module.
    project.Modules[1] = storedModule("Module1", host::model::vbext_ct_StdModule, code);
    return folder.write(
        name, host::providers::writeOffice97Document(project, host::providers::OfficeHost::Excel));
}

std::vector<std::string> BrowserWindowTest::messages() const {
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest& request : ui->shownMessages())
        texts.push_back(request.Text);
    return texts;
}

bool showsSomething(const QImage& image) {
    if (image.isNull())
        return false;
    // The top left pixel is the reference, and every second pixel of every second row is compared
    // with it; the first difference ends the search.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace quillon::testing
