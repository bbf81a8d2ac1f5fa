#include "analysis/basParse.h"

#include "analysis/basKeywords.h"
#include "analysis/basParse_p.h"
#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"
#include "platform/TextRoutines.h"

#include <string>

namespace quillon::analysis {
namespace {

constexpr bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}
constexpr bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool isWordChar(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '.' || c == '$';
}
constexpr bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Whether text, less its leading blanks, begins with "REM " in any case.
bool beginsWithRem(std::string_view text) {
    return platform::startsWithIgnoreAsciiCase(platform::trimLeft(text), "REM ");
}

// The end of a comment or Rem statement that starts at from: the first line end, else the end
// of text.
std::size_t lineEndFrom(std::string_view text, std::size_t from) {
    const std::size_t end = text.find_first_of("\r\n", from);
    return end == std::string_view::npos ? text.size() : end;
}

// The end of the number that starts with a digit at start: its digits, a fraction, an exponent
// (E or D, with an optional sign) and a type suffix, as VBA writes them: 1.5E+3, 2.5#, 7&.
std::size_t numberEnd(std::string_view text, std::size_t start) {
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\r'; };
    std::size_t i = start;
    const auto digits = [&] {
        while (isDigit(at(i)))
            ++i;
    };
    digits();
    if (at(i) == '.' && isDigit(at(i + 1))) {
        ++i;
        digits();
    }
    const char e = platform::asciiLower(at(i));
    if (e == 'e' || e == 'd') {
        const std::size_t sign = at(i + 1) == '+' || at(i + 1) == '-' ? 1 : 0;
        if (isDigit(at(i + 1 + sign))) {
            i += 1 + sign;
            digits();
        }
    }
    if (std::string_view("!#@%&^").find(at(i)) != std::string_view::npos)
        ++i;
    return i;
}

// The end of a date literal (#1/2/2003#, #12:30:00 PM#) that starts at start; start when none
// does. A file number (Print #1, x) is none: no closing # follows the digits and separators.
std::size_t dateLiteralEnd(std::string_view text, std::size_t start) {
    if (start + 1 >= text.size() || !isDigit(text[start + 1]))
        return start;
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#')
            return i + 1;
        const bool allowed = isDigit(c) || c == '/' || c == '-' || c == ':' || c == '.' ||
                             c == ' ' ||
                             std::string_view("AaPpMm").find(c) != std::string_view::npos;
        if (!allowed)
            return start;
    }
    return start;
}

// Words of the language that the keyword table lacks but that print as keywords.
bool isLanguageKeyword(std::string_view word) {
    constexpr std::string_view Optional = "optional";
    if (word.size() != Optional.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (static_cast<char>(word[i] | 0x20) != Optional[i])
            return false;
    return true;
}

// One pass per token; false after an overflow, which has been reported. The tokens are the
// characters of GetNextChar; the scan goes by bytes, which is the same thing wherever a token is
// made of ASCII characters, since no byte of a longer character is ASCII.
bool tokenize(std::string_view text, std::string_view line, std::vector<std::string_view>& tokens,
              std::size_t room, platform::ErrorTrace& trace) {
    const std::size_t size = text.size();
    // The byte at i, or a carriage return past the end, as GetNextChar gives once text is used up.
    const auto byteAt = [&](std::size_t i) { return i < size ? text[i] : '\r'; };
    std::size_t i = 0;
    for (;;) {
        const std::size_t start = i;
        const char c = byteAt(i);
        if (isLineEnd(c)) {
            tokens.push_back(EndOfLineToken);
            return true;
        }
        if (c == ' ') {
            do
                ++i;
            while (byteAt(i) == ' ');
        } else if (isLetter(c) || c == '_') {
            if (beginsWithRem(text.substr(i))) {
                i = lineEndFrom(text, i);
            } else {
                do
                    ++i;
                while (isWordChar(byteAt(i)));
            }
        } else if (isDigit(c)) {
            i = numberEnd(text, i);
        } else if (c == '&') {
            ++i;
            // Only an upper-case H or O makes a hexadecimal or octal literal.
            if (byteAt(i) == 'H') {
                do
                    ++i;
                while (isHexDigit(byteAt(i)) || byteAt(i) == '&');
            } else if (byteAt(i) == 'O') {
                do
                    ++i;
                while (isOctalDigit(byteAt(i)) || byteAt(i) == '&');
            }
        } else if (c == '#' && dateLiteralEnd(text, i) != i) {
            i = dateLiteralEnd(text, i);
        } else if (c == '\'') {
            i = lineEndFrom(text, i);
        } else if (c == '"') {
            do
                ++i;
            while (byteAt(i) != '"' && !isLineEnd(byteAt(i)));
            if (byteAt(i) == '"')
                ++i;
        } else if (c == ':') {
            ++i;
            if (beginsWithRem(text.substr(i))) {
                tokens.push_back(text.substr(start, i - start));
                platform::pumpEvents();
                const std::size_t comment = i;
                i = lineEndFrom(text, i);
                tokens.push_back(text.substr(comment, i - comment));
                platform::pumpEvents();
                continue;
            }
        } else {
            if (tokens.size() + 1 >= room) {
                const std::string message = "Tokens overflow for string = " + std::string(line);
                trace.Checkpoint(message);
                trace.ReportError(platform::SeverityFault, message);
                tokens.emplace_back();
                return false;
            }
            std::string_view rest = text.substr(i);
            i += GetNextChar(rest).size();
        }
        tokens.push_back(text.substr(start, i - start));
        platform::pumpEvents();
    }
}

} // namespace

std::string_view GetNextChar(std::string_view& rest) {
    if (rest.empty())
        return EndOfLineToken;
    const auto lead = static_cast<unsigned char>(rest[0]);
    const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t length = 1;
    // A damaged sequence ends at the first byte that does not continue it.
    while (length < expected && length < rest.size() &&
           (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80)
        ++length;
    const std::string_view c = rest.substr(0, length);
    rest.remove_prefix(length);
    return c;
}

namespace detail {

bool parseVBString(std::string_view line, std::vector<std::string_view>& tokens, std::size_t room) {
    platform::ErrorTrace trace("basParse", "ParseVBString");
    tokens.clear();
    const std::string_view text = platform::trimRight(line);
    if (text.empty())
        return true;
    if (room == 0)
        room = text.size() + 101;
    bool complete = false;
    const bool ran = trace.run([&] {
        complete = tokenize(text, line, tokens, room, trace);
        return true;
    });
    if (!ran)
        tokens.clear();
    return ran && complete;
}

} // namespace detail

bool ParseVBString(std::string_view line, std::vector<std::string_view>& tokens) {
    return detail::parseVBString(line, tokens, 0);
}

std::vector<std::string> ParseVBString(std::string_view line) {
    std::vector<std::string_view> views;
    ParseVBString(line, views);
    return {views.begin(), views.end()};
}

std::string tokenRoundTripFault(std::string_view line) {
    if (line.find_first_of("\r\n") != std::string_view::npos)
        return {};
    std::vector<std::string_view> tokens;
    if (!ParseVBString(line, tokens))
        return "the tokenizer reported a failure";
    const std::string_view expected = platform::trimRight(line);
    if (expected.empty())
        return tokens.empty() ? std::string() : "a blank line gave tokens";
    if (tokens.empty() || tokens.back() != EndOfLineToken)
        return "the last token is not the end of line";
    std::string joined;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].empty())
            return "token " + std::to_string(i) + " is empty";
        joined += tokens[i];
    }
    if (joined != expected)
        return "the tokens join to \"" + joined + "\"";
    return {};
}

const std::array<TokenClassInfo, 10>& tokenClasses() {
    static constexpr std::array<TokenClassInfo, 10> table = {{
        {TokenClass::RemComment, "Rem comment", "Comment Text"},
        {TokenClass::EndOfLine, "end of line", ""},
        {TokenClass::Blanks, "blanks", "Identifier Text"},
        {TokenClass::Comment, "comment", "Comment Text"},
        {TokenClass::StringLiteral, "string literal", "String Text"},
        {TokenClass::Constant, "number or hexadecimal literal", "Constant Text"},
        {TokenClass::Symbol, "symbol or operator", "Identifier Text"},
        {TokenClass::Keyword, "keyword", "Keyword Text"},
        {TokenClass::ConditionalHash, "start of a conditional-compilation word", ""},
        {TokenClass::Identifier, "identifier", "Identifier Text"},
    }};
    return table;
}

TokenClass classifyToken(std::string_view token, std::string_view previous) {
    if (beginsWithRem(token))
        return TokenClass::RemComment;
    if (token.empty() || isLineEnd(token[0]))
        return TokenClass::EndOfLine;
    const char first = token[0];
    if (first == ' ')
        return TokenClass::Blanks;
    if (first == '\'')
        return TokenClass::Comment;
    if (first == '"')
        return TokenClass::StringLiteral;
    // A date literal starts with "#" and a digit; a lone "#" starts a directive.
    if (isDigit(first) || first == '&' || (first == '#' && token.size() > 1 && isDigit(token[1])))
        return TokenClass::Constant;
    if (!isLetter(first) && first != '_' && first != '#')
        return TokenClass::Symbol;
    if (previous != "." && previous != "!" && (IsKeyword(token) || isLanguageKeyword(token)))
        return TokenClass::Keyword;
    if (token == "#")
        return TokenClass::ConditionalHash;
    return TokenClass::Identifier;
}

std::string_view fontElementOf(TokenClass tokenClass) {
    return tokenClasses()[static_cast<std::size_t>(tokenClass)].FontElement;
}

} // namespace quillon::analysis
