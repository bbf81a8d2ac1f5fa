#include "app/Commands.h"
#include "app/Startup.h"
#include "options/basRegistry.h"
#include "platform/LargeBuffer.h"
#include "platform/Version.h"

#include <QGuiApplication>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quillon;

void printHelp() {
    std::cout << platform::ApplicationCaption
              << " - prints, previews and exports VBA source code as beautiful pages.\n\n"
                 "Usage: quillon COMMAND [ARGUMENTS]\n\n"
                 "Commands:\n";
    for (const app::Command& c : app::commands())
        std::cout << "  " << c.Name << " " << c.Usage << "\n      " << c.Summary << "\n";
    std::cout << "\nOptions:\n"
                 "  --help       show this text\n"
                 "  --version    show the program's name and version\n";
}

// Qt wants a private runtime folder and warns on every run without one (a cron job, a CI
// container); give it the one it would fall back to, made private to this user.
void provideRuntimeFolder() {
    if (std::getenv("XDG_RUNTIME_DIR"))
        return;
    const std::string folder = "/tmp/runtime-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 0777) == 0700)
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 0);
}

std::unique_ptr<QCoreApplication> startQt(app::QtNeeds needs, int& argc, char** argv) {
    switch (needs) {
    case app::QtNeeds::None:
        return nullptr;
    case app::QtNeeds::Gui:
        // Headless work draws with Qt Gui but never opens a window.
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        provideRuntimeFolder();
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printHelp();
        return app::ExitBadArguments;
    }
    const std::string& first = args.front();
    if (first == "--version" || first == "-V") {
        std::cout << platform::ApplicationCaption << std::endl;
        return app::ExitOk;
    }
    if (first == "--help" || first == "-h" || first == "help") {
        printHelp();
        return app::ExitOk;
    }
    for (const app::Command& command : app::commands()) {
        if (first != command.Name)
            continue;
        platform::prepareHeapForLargeWork();
        int qtArgc = 1;
        auto qt = startQt(command.Needs, qtArgc, argv);
        app::installServices(command.Needs);
        // A registry problem is told once per command, however often the command meets it.
        const options::RegistryReportScope registryReports;
        return command.Run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    return app::badArguments("unknown command '" + first + "'");
}
