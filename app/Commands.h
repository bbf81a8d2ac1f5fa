#pragma once

#include <string>
#include <vector>

namespace quillon::app {

// What a command needs of Qt before it runs. The commands work without windows, so the program
// does not load Qt Widgets (nor its start-up cost) at all.
enum class QtNeeds { None, Gui };

// Exit codes of the command line.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitBadArguments = 2;

struct Command {
    const char* Name;
    const char* Usage;   // the arguments, after the name
    const char* Summary; // one line for --help
    QtNeeds Needs;
    int (*Run)(const std::vector<std::string>& args);
};

// Every subcommand, in the order --help lists them.
const std::vector<Command>& commands();

// Prints "quillon: message" to standard error and returns ExitBadArguments.
int badArguments(const std::string& message);

} // namespace quillon::app
