#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The commands of the program, as one table: their arguments, options and help texts. Parsing,
// --help, the manual page and the shell completions are all made from it.
namespace quillon::app {

// What a command needs of Qt before it runs. The commands work without windows, so the program
// does not load Qt Widgets (nor its start-up cost) at all.
enum class QtNeeds { None, Gui };

// Exit codes of the command line.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitBadArguments = 2;

// What a shell offers when completing a value.
enum class Completion { None, File, Folder, Choices, Printer };

struct OptionDefinition {
    std::string_view Long; // without the dashes
    char Short = 0;        // 0 for none
    // The value's placeholder in help texts; empty for a flag.
    std::string_view Value = {};
    std::string_view Help = {};
    Completion Complete = Completion::None;
    std::vector<std::string_view> Choices = {};
    // May be given more than once, each value kept.
    bool Repeats = false;
};

struct ArgumentDefinition {
    std::string_view Name;
    Completion Complete = Completion::None;
    std::vector<std::string_view> Choices = {};
    bool Repeats = false;
    bool Optional = false;
};

class ParsedCommand;

struct CommandDefinition {
    std::string_view Name;
    std::string_view Summary = {};     // one line, for the list of commands
    std::string_view Description = {}; // a paragraph for the command's help and the manual
    std::vector<ArgumentDefinition> Arguments = {};
    std::vector<OptionDefinition> Options = {};
    QtNeeds Needs = QtNeeds::None;
    int (*Run)(const ParsedCommand& command) = nullptr;
    // Left out of the help and the completions (the manual page's own generator).
    bool Hidden = false;
};

// Every command, in the order the help lists them.
const std::vector<CommandDefinition>& commands();
const CommandDefinition* findCommand(std::string_view name);

// A command line read against a command's table: the options by their long names, in the order
// given, and the other arguments.
class ParsedCommand {
public:
    const CommandDefinition& definition() const { return *m_definition; }
    bool has(std::string_view option) const;
    // The last value given; empty when the option is absent.
    std::string value(std::string_view option) const;
    const std::vector<std::string>& values(std::string_view option) const;
    const std::vector<std::string>& positional() const { return m_positional; }

    // Reads args (after the command's name); nothing and error set when they do not parse.
    static std::optional<ParsedCommand> parse(const CommandDefinition& definition,
                                              const std::vector<std::string>& args,
                                              std::string& error);

private:
    const CommandDefinition* m_definition = nullptr;
    std::map<std::string, std::vector<std::string>, std::less<>> m_values;
    std::vector<std::string> m_positional;
};

// Prints "quillon COMMAND: message" and the hint to the command's help on standard error and
// returns ExitBadArguments. Without a command: "quillon: message".
int badArguments(const std::string& message, std::string_view command = {});

// A whole number from low to high, or nothing.
std::optional<long> parseNumber(std::string_view text, long low, long high);

// The help texts, the manual page and the completion scripts made from the table.
std::string programHelp();
std::string commandHelp(const CommandDefinition& command);
std::string manualPage();
// bash, zsh or fish; empty for another shell.
std::string completionScript(std::string_view shell);

} // namespace quillon::app
