#include "app/Commands.h"
#include "app/Startup.h"
#include "options/basRegistry.h"
#include "options/registry/Registry.h"
#include "platform/LargeBuffer.h"
#include "platform/Version.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quillon;

std::unique_ptr<QCoreApplication> startQt(app::QtNeeds needs, int& argc, char** argv) {
    switch (needs) {
    case app::QtNeeds::None:
        return nullptr;
    case app::QtNeeds::Gui:
        // Headless work draws with Qt Gui but never opens a window.
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Nothing here runs GLib's main loop; Qt's own event dispatcher starts faster.
        setenv("QT_NO_GLIB", "1", 0);
        app::provideRuntimeFolder();
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return nullptr;
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool EndsWithoutFreeing = true;
#else
constexpr bool EndsWithoutFreeing = false;
#endif

// Everything the command made is written by now. The registry's files are closed and the
// streams flushed, and the rest (the documents' models, Qt, the font database) goes with the
// process instead of being taken apart piece by piece, which a large job's exit spent
// milliseconds on. Builds with a leak checker return instead and exit the ordinary way, so that
// the checker still runs.
void endProcess(int exitCode) {
    if constexpr (EndsWithoutFreeing) {
        options::registry::theRegistry().closeAll();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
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
        const app::CommandDefinition* command =
            args.size() > 1 ? app::findCommand(args[1]) : nullptr;
        std::cout << (command ? app::commandHelp(*command) : app::programHelp());
        return app::ExitOk;
    }
    const app::CommandDefinition* command = app::findCommand(first);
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
    app::setProcessEndsAfterCommand(EndsWithoutFreeing);
    int exitCode = app::ExitFailed;
    {
        // A registry problem is told once per command, however often the command meets it.
        const options::RegistryReportScope registryReports;
        exitCode = command->Run(*parsed);
    }
    endProcess(exitCode);
    return exitCode;
}
