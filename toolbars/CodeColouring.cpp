/*
 * Cuts one source line into coloured runs by sending it through the tokenizer and joining
 * neighbouring tokens that share a font element. No comment state is kept between calls, so the
 * lines of a module must go in from top to bottom, each call's result passed to the next as
 * commentGoesOn.
 */
#include "toolbars/CodeColouring.h"

#include "analysis/basParse.h"
#include "platform/EventPump.h"
#include "platform/TextRoutines.h"

namespace quillon::toolbars {
namespace {

constexpr std::string_view CommentElement = "Comment Text";
constexpr std::string_view IdentifierElement = "Identifier Text";

} // namespace

int utf16Length(std::string_view text) {
    int units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A lead byte starts one character; four-byte ones need a surrogate pair.
        if ((byte & 0xC0) != 0x80)
            ++units;
        // "a€😀" has 1 + 3 + 4 bytes and gives 1 + 1 + 2 = 4 units.
        if (byte >= 0xF0)
            ++units;
    }
    return units;
}

bool colourLine(std::string_view line, bool commentGoesOn, std::vector<ColourRun>& runs) {
    using analysis::TokenClass;
    // The tokenizer lets window events run; here it is called from one.
    const platform::EventPumpPause pause;
    thread_local std::vector<std::string_view> tokens;
    runs.clear();
    const std::string_view code = platform::trimRight(line);
    // Blanks are trimmed first, so "x _  " still goes on, while a line holding just "_" does not.
    const bool goesOn = code.size() >= 2 && code.substr(code.size() - 2) == " _";
    if (commentGoesOn) {
        // A blank line inside a continued comment yields no run and ends the comment, since it has
        // no " _".
        if (!code.empty())
            runs.push_back({0, utf16Length(code), CommentElement});
        return goesOn;
    }
    analysis::ParseVBString(line, tokens);
    std::string_view previous;
    std::string_view element;
    int column = 0;
    bool inComment = false;
    for (const std::string_view token : tokens) {
        const TokenClass tokenClass = analysis::classifyToken(token, previous);
        if (tokenClass == TokenClass::EndOfLine)
            break;
        inComment = inComment || tokenClass == TokenClass::RemComment;
        const std::string_view own =
            inComment ? CommentElement : analysis::fontElementOf(tokenClass);
        // "#" keeps the font set last, as on the page.
        if (!own.empty() || element.empty())
            element = own.empty() ? IdentifierElement : own;
        const int length = utf16Length(token);
        if (!runs.empty() && runs.back().FontElement == element)
            runs.back().Length += length;
        else
            runs.push_back({column, length, element});
        column += length;
        previous = token;
    }
    // A continued statement is not a continued comment: "x = 1 _" returns false, "Rem note _"
    // returns true.
    return goesOn && (inComment || (!runs.empty() && runs.back().FontElement == CommentElement));
}

} // namespace quillon::toolbars
