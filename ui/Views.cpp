/*
 * Registers the Qt side of the toolbars, host and jobs windows: view types, dialog hooks, a
 * command bar factory and a help viewer. The lambdas look up the current browser window each time
 * they run, so installation does not need one to be open.
 */
#include "ui/Views.h"

#include "host/frmWrongVersion.h"
#include "jobs/frmExport.h"
#include "jobs/frmOptions.h"
#include "toolbars/CodeBrowser.h"
#include "toolbars/basHelp.h"
#include "toolbars/clsToolbar.h"
#include "toolbars/frmAbout.h"
#include "toolbars/frmToolbar.h"
#include "ui/AboutDialog.h"
#include "ui/CodeBrowserWindow.h"
#include "ui/CommandBar.h"
#include "ui/CustomSelectionWindow.h"
#include "ui/DialogViews.h"
#include "ui/FloatingToolbar.h"

#include <QDesktopServices>
#include <QUrl>

namespace quillon::ui {
namespace {

// Gives the dialogs their owner, or null when there is no current browser window.
platform::Window* browserWindow() {
    CodeBrowserWindow* window = CodeBrowserWindow::current();
    return window ? &window->form() : nullptr;
}

} // namespace

void installViews() {
    toolbars::CodeBrowser::useView<CodeBrowserWindow>();
    toolbars::frmAbout::useView<AboutDialog>();
    toolbars::frmToolbar::useView<FloatingToolbar>();
    host::frmWrongVersion::useView<WrongVersionDialog>();
    CustomSelectionWindow::install();
    installDialogViews();
    // The bar has already refused while a job runs; the browser owns the dialogs.
    toolbars::commandHooks().ShowOptionsDialog = [] { jobs::ShowOptionsDialog(browserWindow()); };
    toolbars::commandHooks().ShowExportDialog = [] { jobs::ShowExportDialog(browserWindow()); };
    toolbars::clsToolbar::setViewFactory(
        [](toolbars::clsToolbar& bar) -> std::unique_ptr<toolbars::CommandBarView> {
            // The bar is built on a browser window, so without one the factory returns null
            // instead of a view.
            CodeBrowserWindow* browser = CodeBrowserWindow::current();
            if (!browser)
                return nullptr;
            return std::make_unique<CommandBar>(bar, *browser);
        });
    toolbars::setHelpViewer([](const std::string& path) {
        // Going through a file URL keeps characters such as # or spaces part of the path.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    });
}

} // namespace quillon::ui
