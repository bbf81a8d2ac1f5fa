#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Cutting one line of VBA source into tokens, and the class and font of each token.
namespace quillon::analysis {

// The end-of-line token that closes every token list.
inline constexpr std::string_view EndOfLineToken = "\r";

// The tokenizer's reader: the first character of rest (a whole UTF-8 sequence), which it removes
// from rest; a carriage return, leaving rest empty, once rest is exhausted.
std::string_view GetNextChar(std::string_view& rest);

// Cuts a line into tokens, in source order, the last one EndOfLineToken. The tokens are views
// into line (EndOfLineToken aside), so line must outlive them; tokens is cleared first and its
// storage reused, so a caller that keeps one vector tokenizes without allocating. A line that is
// empty once its trailing blanks are gone gives no tokens. Returns false when a failure was
// reported; tokens then holds what was produced (after an overflow, with one empty token last).
// Lets pending window events run after every token.
bool ParseVBString(std::string_view line, std::vector<std::string_view>& tokens);
// The same tokens as strings of their own.
std::vector<std::string> ParseVBString(std::string_view line);

// Empty when joining the tokens of line, less the end-of-line token, gives line without its
// trailing blanks (for every line without carriage returns and line feeds); otherwise what
// differs, for a test's message.
std::string tokenRoundTripFault(std::string_view line);

// What a token is, as the line printer decides it from the token and the one before it.
enum class TokenClass {
    RemComment,
    EndOfLine,
    Blanks,
    Comment,
    StringLiteral,
    Constant,
    Symbol,
    Keyword,
    ConditionalHash,
    Identifier,
};

struct TokenClassInfo {
    TokenClass Class;
    std::string_view Name;
    // The font element the token prints in; empty for the end of line (which ends the line) and
    // for "#" (which keeps the font last set).
    std::string_view FontElement;
};

// One row per token class, in the order of the enumeration.
const std::array<TokenClassInfo, 10>& tokenClasses();

// The class of token, given the token before it on the line (empty for the first). Keywords are
// those of Keywords(). An empty token counts as an end of line.
TokenClass classifyToken(std::string_view token, std::string_view previous);
// The font element name of the class ("Keyword Text", ...), empty where the table says none.
std::string_view fontElementOf(TokenClass tokenClass);

} // namespace quillon::analysis
