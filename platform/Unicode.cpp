/*
 * Decodes and encodes UTF-8 and builds case-blind comparison and search on top. Reading goes
 * through decodeAt(), which turns each malformed byte into one replacement character, so the
 * functions agree on what counts as a character. Case mapping goes through foldChar() or
 * towupper_l() with a locale of its own, leaving the process's locale alone. The comparison and
 * search functions take a bytewise path for ASCII and decode only when they must.
 */
#include "platform/Unicode.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace quillon::platform {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one character at text[pos]; advances pos past it.
char32_t decodeAt(std::string_view text, std::size_t& pos) {
    // The caller must make sure that pos is below the size. Each failure below moves on by exactly
    // one byte, so loops over the text end and pick up again at the next valid character.
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes; a lower one is an overlong form. C0 80
    // decodes to 0, below 0x80, and is refused.
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return Replacement;
    }
    // The last byte needed is at pos + extra. A three-byte lead at 0 in a text of two bytes gives
    // 2 >= 2, a cut-off sequence.
    if (pos + extra >= text.size()) {
        ++pos;
        return Replacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return Replacement;
        }
        // Each following byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    // Surrogates and values above 0x10FFFF are not characters, even when their bytes are well
    // formed.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return Replacement;
    }
    pos += extra + 1;
    return c;
}

// Made on the first call and kept for the rest of the run. If C.UTF-8 is not available the plain C
// locale takes its place.
locale_t utf8Locale() {
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

} // namespace

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = asciiLower(c);
    return lower;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // A malformed sequence decodes as the replacement character one byte long; the
        // character itself is three.
        if (decodeAt(text, pos) == Replacement && pos - start == 1)
            return false;
    }
    return true;
}

bool isAscii(std::string_view text) {
    return !anyByteOutside(text, 0x00, 0x7F);
}

std::u32string toCodePoints(std::string_view utf8) {
    std::u32string out;
    // There are never more characters than bytes, so this one reservation is enough.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        out.push_back(decodeAt(utf8, pos));
    return out;
}

// The reverse of decodeAt() for valid characters. 0xE9 is below 0x800 and gives C3, from 0xC0 | 3,
// and A9, from 0x80 | 0x29. The value itself is not checked.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        appendUtf8(out, c);
    return out;
}

// Maps one character to exactly one, which TextAfter() relies on when it measures a match in
// characters. For the same reason "ß" does not equal "ss".
char32_t foldChar(char32_t c) {
    if (c < 0x80)
        return static_cast<char32_t>(asciiLower(static_cast<char>(c)));
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8Locale()));
}

std::u32string foldCase(std::string_view utf8) {
    std::u32string out = toCodePoints(utf8);
    for (char32_t& c : out)
        c = foldChar(c);
    return out;
}

// Malformed bytes come back as U+FFFD, three bytes each, so the result can be longer than the
// input.
std::string toLowerUtf8(std::string_view utf8) {
    return toUtf8(foldCase(utf8));
}

std::string toUpperUtf8(std::string_view utf8) {
    std::u32string text = toCodePoints(utf8);
    for (char32_t& c : text)
        c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8Locale()));
    return toUtf8(text);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // Folding keeps the length of ASCII text, so texts of two lengths in ASCII differ.
    if (a.size() != b.size() && isAscii(a) && isAscii(b))
        return false;
    return compareIgnoreCase(a, b) == 0;
}

// Orders by folded code point, not by a language's alphabet. "abc" against "ABD" gives -1 at the
// third letter, and a text that is the start of the other comes first.
int compareIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    // ASCII, the usual case, compares byte by byte until a byte of another script turns up.
    while (i < a.size() && j < b.size() && static_cast<unsigned char>(a[i]) < 0x80 &&
           static_cast<unsigned char>(b[j]) < 0x80) {
        const char ca = asciiLower(a[i++]);
        const char cb = asciiLower(b[j++]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Only whole ASCII characters were consumed above, so i and j are at character boundaries when
    // decoding takes over.
    while (i < a.size() && j < b.size()) {
        const char32_t ca = foldChar(decodeAt(a, i));
        const char32_t cb = foldChar(decodeAt(b, j));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// Returns a byte offset into text. An empty piece is found at from, even at the very end of the
// text.
std::size_t findIgnoreCase(std::string_view text, std::string_view piece, std::size_t from) {
    if (from > text.size())
        return std::string_view::npos;
    if (piece.empty())
        return from;
    if (isAscii(piece) && isAscii(text)) {
        const char first = asciiLower(piece.front());
        // Adding to i, rather than subtracting from the text's size, keeps a piece longer than the
        // text from wrapping the unsigned value.
        for (std::size_t i = from; i + piece.size() <= text.size(); ++i) {
            if (asciiLower(text[i]) != first)
                continue;
            std::size_t k = 1;
            while (k < piece.size() && asciiLower(text[i + k]) == asciiLower(piece[k]))
                ++k;
            if (k == piece.size())
                return i;
        }
        return std::string_view::npos;
    }
    const std::u32string needle = foldCase(piece);
    // from should be at the start of a character, since decoding begins there.
    for (std::size_t start = from; start < text.size();) {
        std::size_t pos = start;
        std::size_t k = 0;
        while (k < needle.size() && pos < text.size() && foldChar(decodeAt(text, pos)) == needle[k])
            ++k;
        if (k == needle.size())
            return start;
        // Steps over a whole character, so that the next attempt does not start inside one.
        decodeAt(text, start);
    }
    return std::string_view::npos;
}

// A malformed byte counts as one character, so the count equals the length of toCodePoints().
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++count)
        decodeAt(utf8, pos);
    return count;
}

// In "aéb" index 2 gives 3, as "é" takes two bytes. An index past the end gives the size of the
// text.
std::size_t byteOffsetOfCharacter(std::string_view utf8, std::size_t index) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < index && pos < utf8.size(); ++i)
        decodeAt(utf8, pos);
    return pos;
}

} // namespace quillon::platform
