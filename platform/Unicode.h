#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quillon::platform {

// Text inside the program is UTF-8. These helpers compare it without regard to case, by the
// simple Unicode case mappings; invalid bytes decode to U+FFFD and compare as themselves.

std::u32string toCodePoints(std::string_view utf8);
std::string toUtf8(std::u32string_view text);
std::string toUtf8(char32_t c);
void appendUtf8(std::string& out, char32_t c);

char32_t foldChar(char32_t c);
std::u32string foldCase(std::string_view utf8);
std::string toLowerUtf8(std::string_view utf8);
std::string toUpperUtf8(std::string_view utf8);

bool equalsIgnoreCase(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, on case-folded code points.
int compareIgnoreCase(std::string_view a, std::string_view b);
// Byte offset of the first case-insensitive occurrence of piece at or after byte offset from,
// or npos. An empty piece is found at from.
std::size_t findIgnoreCase(std::string_view text, std::string_view piece, std::size_t from = 0);

std::size_t characterCount(std::string_view utf8);
// Byte offset of the character with the 0-based index, or the text's size past the end.
std::size_t byteOffsetOfCharacter(std::string_view utf8, std::size_t index);

// Whether a byte of the text lies below `low` or above `high` (0xFF: no upper bound). Eight
// bytes at a time: text is checked so token by token as it is measured and written. `low` is
// at most 0x80, and `high` below 0x80 or 0xFF.
inline bool anyByteOutside(std::string_view text, unsigned char low, unsigned char high) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const bool bounded = high != 0xFF;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, text.data() + at, 8);
        // A byte below `low` borrows into its high bit; one above `high` carries into it (or
        // has it set already).
        if ((bytes - ones * low) & ~bytes & highs)
            return true;
        if (bounded && ((bytes + ones * (0x7F - high)) | bytes) & highs)
            return true;
    }
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < low || byte > high)
            return true;
    }
    return false;
}

bool isAscii(std::string_view text);
// No overlong forms, surrogates or code points past U+10FFFF.
bool isValidUtf8(std::string_view text);

// ASCII letters in lower case; every other byte (those of UTF-8 sequences too) as it is.
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr unsigned char asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
std::string asciiLower(std::string_view text);

} // namespace quillon::platform
