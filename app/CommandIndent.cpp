// quillon indent: prints the lines of a VBA source file re-indented.
#include "analysis/IndentSettings.h"
#include "analysis/clsIndent.h"
#include "app/Commands.h"
#include "host/providers/ExportedModule.h"
#include "options/clsOptions.h"
#include "platform/TextRoutines.h"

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
    // Without a byte-order mark: UTF-8 when the text is, else this code page.
    int CodePage = 1252;
};

constexpr int MaxTabSize = 32;

// Returns an error message, empty when the arguments are good.
std::string readArguments(const ParsedCommand& command, IndentArguments& out) {
    if (command.has("tab-size")) {
        const auto n = parseNumber(command.value("tab-size"), 0, MaxTabSize);
        if (!n)
            return "--tab-size wants a number from 0 to " + std::to_string(MaxTabSize);
        out.TabSize = static_cast<int>(*n);
    }
    if (command.has("comments")) {
        const auto n = parseNumber(command.value("comments"), 0, 2);
        if (!n)
            return "--comments wants 0, 1 or 2";
        out.CommentsIndentStyle = static_cast<int>(*n);
    }
    if (command.has("codepage")) {
        const auto n = parseNumber(command.value("codepage"), 1, 65535);
        if (!n)
            return "--codepage wants a code page number, such as 1252";
        out.CodePage = static_cast<int>(*n);
    }
    if (command.positional().empty())
        return "no file given";
    out.File = command.positional().front();
    return {};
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

int runIndent(const ParsedCommand& command) {
    IndentArguments arguments;
    const std::string problem = readArguments(command, arguments);
    if (!problem.empty())
        return badArguments(problem, command.definition().Name);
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
        indented.resize(platform::trimRight(indented).size());
        out += indented;
        out += '\n';
    }
    std::cout << out << std::flush;
    return std::cout ? ExitOk : ExitFailed;
}

} // namespace quillon::app
