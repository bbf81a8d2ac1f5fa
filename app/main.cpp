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
        std::cerr << app::programHelp();
        return app::ExitBadArguments;
    }
    const std::string& first = args.front();
    if (first == "--version" || first == "-V") {
        std::cout << platform::ApplicationCaption << std::endl;
        return app::ExitOk;
    }
    if (first == "--help" || first == "-h" || first == "help") {
        const app::CommandSpec* command = args.size() > 1 ? app::findCommand(args[1]) : nullptr;
        std::cout << (command ? app::commandHelp(*command) : app::programHelp());
        return app::ExitOk;
    }
    const app::CommandSpec* command = app::findCommand(first);
    if (!command)
        return app::badArguments("unknown command '" + first + "'");
    std::string error;
    const auto parsed = app::ParsedCommand::parse(
        *command, std::vector<std::string>(args.begin() + 1, args.end()), error);
    if (!parsed)
        return app::badArguments(error, command->Name);
    if (parsed->has("help")) {
        std::cout << app::commandHelp(*command);
        return app::ExitOk;
    }
    platform::prepareHeapForLargeWork();
    int qtArgc = 1;
    auto qt = startQt(command->Needs, qtArgc, argv);
    app::installServices(command->Needs);
    // A registry problem is told once per command, however often the command meets it.
    const options::RegistryReportScope registryReports;
    return command->Run(*parsed);
}
