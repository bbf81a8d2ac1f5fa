/*
 * Finds the windowed program near this one and turns the current process into it.
 * windowedProgram() tries the locations in order, and runGui() passes the code page and paths on
 * as a fresh argument vector. On success runGui() does not return.
 */
#include "app/GuiLauncher.h"

#include "app/Commands.h"
#include "platform/TraceLog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace quillon::app {

const std::vector<std::string>& windowedProgramLocations() {
    static const std::vector<std::string> locations = {
        WindowedProgramName,
        std::string("../libexec/quillon/") + WindowedProgramName,
    };
    return locations;
}

std::string windowedProgram(const std::string& programFolder) {
    namespace fs = std::filesystem;
    for (const std::string& location : windowedProgramLocations()) {
        // The path is tidied as text only: /usr/bin with the second location becomes
        // /usr/libexec/quillon/quillon-gui.
        const fs::path program = (fs::path(programFolder) / location).lexically_normal();
        std::error_code error;
        if (fs::is_regular_file(program, error) && ::access(program.c_str(), X_OK) == 0)
            return program.string();
    }
    return {};
}

// Replaces this process by the windowed program, started from its path with an argument vector:
// no shell and no search of PATH decides what runs.
int runGui(const ParsedCommand& command) {
    const std::string folder = platform::programFolder();
    const std::string program = windowedProgram(folder);
    if (program.empty()) {
        std::cerr
            << "quillon gui: the windowed program is not installed: no " << WindowedProgramName
            << " in " << folder << " or "
            << (std::filesystem::path(folder) / "../libexec/quillon").lexically_normal().string()
            << std::endl;
        return ExitFailed;
    }
    std::vector<std::string> arguments = {program};
    if (command.has("codepage")) {
        arguments.emplace_back("--codepage");
        arguments.push_back(command.value("codepage"));
    }
    // Ends the options, so that a path starting with a dash is still read as a path.
    arguments.emplace_back("--");
    for (const std::string& path : command.positional())
        arguments.push_back(path);
    // The pointers lead into the strings of arguments, which must not change from here on.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Replacing the process discards whatever is still buffered in the stream.
    std::cout.flush();
    ::execv(program.c_str(), argv.data());
    // Reached only when execv failed, so errno is still its own.
    std::cerr << "quillon gui: cannot start " << program << ": " << std::strerror(errno)
              << std::endl;
    return ExitFailed;
}

} // namespace quillon::app
