// quillon indent: prints the lines of a VBA source file re-indented.
#include "analysis/IndentSettings.h"
#include "analysis/clsIndent.h"
#include "app/Commands.h"
#include "host/providers/ModuleSource.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace quillon::app {
namespace {

struct IndentArguments {
    std::string File;
    int TabSize = analysis::DefaultTabSize;
    int CommentsIndentStyle = analysis::DefaultCommentsIndentStyle;
};

constexpr int MaxTabSize = 32;

std::optional<int> integerIn(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Reads "--name value" or "--name=value" at args[i]; advances i past what it used.
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i,
                                       std::string_view name, bool& missing) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            missing = true;
            return std::nullopt;
        }
        return args[++i];
    }
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
        arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return std::nullopt;
}

// Returns an error message, empty when the arguments are good.
std::string parseArguments(const std::vector<std::string>& args, IndentArguments& out) {
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool missing = false;
        if (auto value = optionValue(args, i, "--tab-size", missing)) {
            const auto n = integerIn(*value, 0, MaxTabSize);
            if (!n)
                return "--tab-size wants a number from 0 to " + std::to_string(MaxTabSize);
            out.TabSize = *n;
        } else if (auto style = optionValue(args, i, "--comments", missing)) {
            const auto n = integerIn(*style, 0, 2);
            if (!n)
                return "--comments wants 0, 1 or 2";
            out.CommentsIndentStyle = *n;
        } else if (missing) {
            return args[i] + " wants a value";
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return "unknown option '" + args[i] + "'";
        } else if (haveFile) {
            return "one file at a time";
        } else {
            out.File = args[i];
            haveFile = true;
        }
    }
    return haveFile ? std::string() : "no file given";
}

bool firstWordIs(std::string_view line, std::string_view word) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.size() - start < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(line[start + k])) !=
            std::tolower(static_cast<unsigned char>(word[k])))
            return false;
    }
    const std::size_t after = start + word.size();
    return after == line.size() || line[after] == ' ' || line[after] == '\t';
}

// The code of a module as the editor exported it: after the VERSION line, any Object lines and
// the Begin ... End block of the class or form properties. The Attribute lines that follow are
// hidden by the module reader.
std::string_view exportedCode(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::size_t pos = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size())
            return false;
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || !firstWordIs(line, "VERSION"))
        return text;
    int depth = 0;
    std::size_t lineStart = pos;
    while (nextLine(line)) {
        if (firstWordIs(line, "Begin")) {
            ++depth;
        } else if (depth > 0 && firstWordIs(line, "End")) {
            if (--depth == 0)
                return text.substr(pos);
        } else if (depth == 0 && !firstWordIs(line, "Object")) {
            return text.substr(lineStart);
        }
        lineStart = pos;
    }
    return text.substr(pos);
}

bool readInput(const std::string& file, std::string& text) {
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "quillon: cannot read '" << file << "': " << std::strerror(errno) << "\n";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

} // namespace

int runIndent(const std::vector<std::string>& args) {
    IndentArguments arguments;
    const std::string problem = parseArguments(args, arguments);
    if (!problem.empty())
        return badArguments("indent: " + problem);
    std::string text;
    if (!readInput(arguments.File, text))
        return ExitFailed;

    const auto source = host::providers::ModuleSource::fromStoredText(exportedCode(text));
    const analysis::FixedIndentSettings settings(arguments.TabSize, arguments.CommentsIndentStyle);
    analysis::clsIndent indent(&settings);
    std::string out;
    for (const std::string& line : source.lines()) {
        std::string indented = indent.IndentLine(line);
        indented.erase(indented.find_last_not_of(' ') + 1);
        out += indented;
        out += '\n';
    }
    std::cout << out << std::flush;
    return std::cout ? ExitOk : ExitFailed;
}

} // namespace quillon::app
