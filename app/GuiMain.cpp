// The windowed program behind `quillon gui`: the code browser with the command bar. It is a
// program of its own so that the command line never loads Qt Widgets.

#include "app/Commands.h"
#include "app/GuiHostServices.h"
#include "app/Startup.h"
#include "host/RunState.h"
#include "host/VBEQuillon.h"
#include "jobs/JobRequest.h"
#include "jobs/frmExport.h"
#include "jobs/frmOptions.h"
#include "options/clsOptions.h"
#include "platform/LargeBuffer.h"
#include "platform/QtUserInterface.h"
#include "platform/Version.h"
#include "toolbars/CodeBrowser.h"
#include "toolbars/SelectionHooks.h"
#include "toolbars/frmToolbar.h"
#include "ui/JobWindows.h"
#include "ui/Pictures.h"
#include "ui/TerminationSignals.h"
#include "ui/Views.h"

#include <QApplication>
#include <QScreen>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace quillon;

constexpr const char* Usage =
    "Usage: quillon gui [FILE|FOLDER...] [--codepage N]\n\n"
    "Opens the code browser with the documents, folders of exported modules and folder of Access\n"
    "text exports given.\n";

struct Arguments {
    std::vector<std::string> Paths;
    host::providers::LoadOptions Load;
};

// Our own arguments; Qt has taken its own (-platform, -style, ...) out already.
bool readArguments(const QStringList& list, Arguments& arguments) {
    bool paths = false;
    for (int i = 1; i < list.size(); ++i) {
        const std::string argument = list[i].toStdString();
        if (!paths && argument == "--") {
            paths = true;
        } else if (!paths && argument == "--codepage" && i + 1 < list.size()) {
            bool number = false;
            const int page = list[++i].toInt(&number);
            if (!number || page < 1 || page > 65535) {
                std::cerr << "quillon gui: --codepage wants a code page number, such as 1252\n";
                return false;
            }
            arguments.Load.CodePage = page;
        } else if (!paths && argument.size() > 1 && argument.front() == '-') {
            std::cerr << "quillon gui: unknown option '" << argument << "'\n" << Usage;
            return false;
        } else {
            arguments.Paths.push_back(argument);
        }
    }
    return true;
}

bool hasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("QT_QPA_PLATFORM");
}

// The options' default placement of the preview window depends on the screen.
void tellScreenSize() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double twipsPerPixel = 1440.0 / screen->logicalDotsPerInch();
        const QSize size = screen->size();
        options::setScreenSizeInTwips(static_cast<int>(size.width() * twipsPerPixel),
                                      static_cast<int>(size.height() * twipsPerPixel));
    }
}

int runWindows(const Arguments& arguments) {
    toolbars::CodeBrowser browser;
    app::GuiHostServices services;
    browser.setLoadOptions(arguments.Load);
    // An Access folder opened in the browser starts the Access host with these services.
    browser.setHostServices(&services);
    int result = app::ExitOk;
    {
        // The editor's window exists before the entry class puts its command bar in it.
        browser.prepare();
        host::VBEQuillon quillon(services);
        quillon.Initialise(browser.application());
        if (!host::runState().HostVBE)
            return app::ExitFailed;
        browser.optionsChanged();
        browser.Show(nullptr);
        if (!arguments.Paths.empty())
            browser.open(arguments.Paths);
        result = QApplication::exec();
        // Ended by a signal rather than by closing the browser: it still has its placement to
        // store.
        browser.unload();
        // Releasing the entry class unloads every window and saves the bar's placement.
    }
    // The preview window and the dialogs live for the process; their widgets go before the
    // application does.
    toolbars::releaseFloatingToolbar();
    jobs::releasePreviewWindow(host::HostKind::VBE);
    jobs::releasePreviewWindow(host::HostKind::Access);
    jobs::releaseOptionsDialog();
    jobs::releaseExportDialog();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::cout << platform::ApplicationCaption << std::endl;
            return app::ExitOk;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << Usage;
            return app::ExitOk;
        }
    }
    if (!hasDisplay()) {
        std::cerr << "quillon gui: no display to show the windows on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set); the commands of 'quillon --help' work without "
                     "one"
                  << std::endl;
        return app::ExitFailed;
    }
    app::provideRuntimeFolder();
    platform::prepareHeapForLargeWork();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    const std::string_view version = platform::VersionString.substr(1);
    QApplication::setApplicationVersion(
        QString::fromUtf8(version.data(), static_cast<int>(version.size())));
    QApplication::setDesktopFileName(QStringLiteral("quillon"));
    QApplication::setWindowIcon(ui::applicationIcon());
    Arguments arguments;
    if (!readArguments(QApplication::arguments(), arguments))
        return app::ExitBadArguments;

    platform::setUserInterface(std::make_unique<platform::QtUserInterface>());
    app::installServices(app::QtNeeds::Gui);
    tellScreenSize();
    // The preview, progress and message windows on screen, and the event pump that lets their
    // clicks through while a job runs.
    ui::installJobWindows();
    ui::quitOnTerminationSignals();
    ui::installViews();
    toolbars::connectSelectionWindow();
    const int result = runWindows(arguments);
    ui::removeJobWindows();
    platform::setUserInterface(nullptr);
    return result;
}
