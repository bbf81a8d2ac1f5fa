// quillon indent: prints the lines of a VBA source file re-indented.
#include "analysis/IndentSettings.h"
#include "analysis/clsIndent.h"
#include "app/Commands.h"
#include "host/providers/ExportedModule.h"
#include "options/clsOptions.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

namespace quillon::app {
namespace {

struct IndentArguments {
    std::string File;
    // The stored options when not given.
    std::optional<int> TabSize;
    std::optional<int> CommentsIndentStyle;
    int CodePage = 1252;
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
        } else if (auto codePage = optionValue(args, i, "--codepage", missing)) {
            const auto n = integerIn(*codePage, 0, 65535);
            if (!n)
                return "--codepage wants a code page number";
            out.CodePage = *n;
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

    // The editor's view of the file: no export header, no hidden Attribute lines.
    const auto parsed = host::providers::parseExportedModule(
        std::as_bytes(std::span<const char>(text.data(), text.size())), arguments.File,
        arguments.CodePage);
    for (const auto& problem : parsed.Problems)
        std::cerr << "quillon: " << problem.message() << "\n";
    if (!parsed.Module)
        return ExitFailed;

    if (!arguments.TabSize || !arguments.CommentsIndentStyle)
        options::loadOptions();
    const options::clsOptions& stored = options::sharedOptions();
    // The listing has no page: deep levels stop at the cap of a line as wide as a plain-text one.
    const analysis::FixedIndentSettings settings(
        arguments.TabSize.value_or(stored.TabSize),
        arguments.CommentsIndentStyle.value_or(stored.CommentsIndentStyle),
        analysis::indentCap(analysis::TextLineColumns));
    analysis::clsIndent indent(&settings);
    std::string out;
    for (const std::string& line : parsed.Module->Source.lines()) {
        std::string indented = indent.IndentLine(line);
        indented.erase(indented.find_last_not_of(' ') + 1);
        out += indented;
        out += '\n';
    }
    std::cout << out << std::flush;
    return std::cout ? ExitOk : ExitFailed;
}

} // namespace quillon::app
