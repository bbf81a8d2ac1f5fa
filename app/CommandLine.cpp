// Reading a command line against the command table, and the help texts made from the table.
#include "app/Commands.h"

#include "platform/Version.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>

namespace quillon::app {
namespace {

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// A Short of 0 means there is no short name. The value name decides how Qt reads the option: with
// an empty one it is a flag, otherwise it takes a value. parse makes the same distinction by
// testing Value.
QCommandLineOption toQtOption(const OptionDefinition& option) {
    QStringList names;
    if (option.Short != 0)
        names << QString(QChar(option.Short));
    names << text(option.Long);
    return QCommandLineOption(names, text(option.Help), text(option.Value));
}

// Qt's messages end with a full stop and quote with apostrophes already.
std::string errorOf(const QCommandLineParser& parser) {
    std::string message = parser.errorText().toStdString();
    if (!message.empty() && message.back() == '.')
        message.pop_back();
    // Qt's "Unknown option 'x'." ends up as "unknown option 'x'". The cast to unsigned char is
    // needed because tolower is undefined for negative values, which a non-ASCII byte may be.
    if (!message.empty())
        message.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    return message;
}

std::string usageOf(const CommandDefinition& command) {
    std::string usage = "quillon " + std::string(command.Name);
    for (const ArgumentDefinition& argument : command.Arguments) {
        std::string name(argument.Name);
        if (argument.Repeats)
            name += "...";
        usage += " " + (argument.Optional ? "[" + name + "]" : name);
    }
    if (!command.Options.empty())
        usage += " [OPTIONS]";
    return usage;
}

// Words of text on lines of at most width characters, each line after the first indented.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
    std::string out;
    // The caller has already filled indent characters of the first line, so the column starts
    // there and not at 0.
    std::size_t column = indent;
    bool first = true;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        // After the last word blank is npos, and npos + 1 is 0: without the test substr would
        // return the same word again and the loop would not end.
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // The 1 is the blank before the word. With a width of 80 and the column at 75, a word of 4
        // still fits and one of 5 starts a new line. A word longer than a line is kept whole.
        // Lengths are counted in bytes.
        if (!first && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out;
}

std::string optionNames(const OptionDefinition& option) {
    std::string names = option.Short ? std::string("-") + option.Short + ", " : "    ";
    names += "--" + std::string(option.Long);
    if (!option.Value.empty())
        names += " " + std::string(option.Value);
    return names;
}

constexpr std::size_t HelpWidth = 80;
constexpr std::size_t HelpColumn = 28;
constexpr std::size_t CommandColumn = 18;

std::string optionLine(const std::string& names, std::string_view help,
                       std::size_t column = HelpColumn) {
    std::string line = "  " + names;
    // At least two blanks separate names and help. With column 28, names of up to 24 characters
    // share the line with the help, since 2 + 24 + 2 is 28; longer ones push it to the next line.
    if (line.size() + 2 > column)
        line += "\n" + std::string(column, ' ');
    else
        line.append(column - line.size(), ' ');
    return line + wrapped(help, column, HelpWidth) + "\n";
}

} // namespace

bool ParsedCommand::has(std::string_view option) const {
    return m_values.find(option) != m_values.end();
}

std::string ParsedCommand::value(std::string_view option) const {
    const auto found = m_values.find(option);
    // The last one given wins. Both an absent option and a flag give an empty string, so has must
    // tell them apart.
    return found == m_values.end() || found->second.empty() ? std::string() : found->second.back();
}

const std::vector<std::string>& ParsedCommand::values(std::string_view option) const {
    // Static, because a reference to it is returned and has to outlive the call.
    static const std::vector<std::string> none;
    const auto found = m_values.find(option);
    return found == m_values.end() ? none : found->second;
}

// Fails with the reason in error, which is left alone on success. The result points at definition,
// so the definition must outlive it.
std::optional<ParsedCommand> ParsedCommand::parse(const CommandDefinition& definition,
                                                  const std::vector<std::string>& args,
                                                  std::string& error) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const OptionDefinition& option : definition.Options)
        parser.addOption(toQtOption(option));
    parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
    // Qt takes the first element as the program's name and skips it; without it the first real
    // argument would be lost.
    QStringList arguments{"quillon"};
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    if (!parser.parse(arguments)) {
        error = errorOf(parser);
        return std::nullopt;
    }
    ParsedCommand parsed;
    parsed.m_definition = &definition;
    if (parser.isSet("help"))
        parsed.m_values["help"];
    for (const OptionDefinition& option : definition.Options) {
        const QString name = text(option.Long);
        if (!parser.isSet(name))
            continue;
        // Made before the test for a flag, so that a flag has an entry too, with an empty list,
        // and has finds it.
        std::vector<std::string>& values = parsed.m_values[std::string(option.Long)];
        if (option.Value.empty())
            continue;
        for (const QString& value : parser.values(name))
            values.push_back(value.toStdString());
    }
    for (const QString& positional : parser.positionalArguments())
        parsed.m_positional.push_back(positional.toStdString());
    const bool repeats = std::any_of(definition.Arguments.begin(), definition.Arguments.end(),
                                     [](const ArgumentDefinition& a) { return a.Repeats; });
    // Only surplus arguments are refused; missing ones are left to the command. With two arguments
    // defined and three given, index 2 names the first one too many. A request for help is let
    // through with any number.
    if (!parsed.has("help") && !repeats &&
        parsed.m_positional.size() > definition.Arguments.size()) {
        error = "unexpected argument '" + parsed.m_positional[definition.Arguments.size()] + "'";
        return std::nullopt;
    }
    return parsed;
}

std::string programHelp() {
    std::string out = std::string(platform::ApplicationCaption) +
                      " - prints, previews and exports VBA source code as beautiful pages.\n\n"
                      "Usage: quillon COMMAND [ARGUMENTS] [OPTIONS]\n\nCommands:\n";
    for (const CommandDefinition& command : commands())
        if (!command.Hidden)
            out += optionLine(std::string(command.Name), command.Summary, CommandColumn);
    out += "\nOptions:\n";
    out += optionLine("-h, --help", "show this text; 'quillon COMMAND --help' shows a command's",
                      CommandColumn);
    out += optionLine("-V, --version", "show the program's name and version", CommandColumn);
    out += "\nRun 'quillon COMMAND --help' for the options of a command, 'man quillon' for more.\n";
    return out;
}

std::string commandHelp(const CommandDefinition& command) {
    std::string out = "Usage: " + usageOf(command) + "\n\n" +
                      wrapped(command.Description, 0, HelpWidth) + "\n\nOptions:\n";
    for (const OptionDefinition& option : command.Options)
        out += optionLine(optionNames(option), option.Help);
    // Written out here because parse adds this option itself instead of taking it from the table.
    out += optionLine("-h, --help", "show this text");
    return out;
}

} // namespace quillon::app
