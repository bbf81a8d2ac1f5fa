#pragma once

#include "platform/Unicode.h"

#include <cstddef>
#include <string>
#include <string_view>

// The text toolkit shared across the program: trimming, case-blind comparisons (by Unicode case
// folding in Unicode.h, by ASCII case below), and the program's own text routines. None raises
// an error.
namespace quillon::platform {

// ---- Trimming ----------------------------------------------------------------------------------

// Sets of characters to trim.
inline constexpr std::string_view Spaces = " ";
inline constexpr std::string_view SpacesAndTabs = " \t";
inline constexpr std::string_view Whitespace = " \t\r\n";

// Whether c is one of the characters of the set.
constexpr bool isOneOf(char c, std::string_view set) {
    for (const char member : set) {
        if (c == member)
            return true;
    }
    return false;
}

// The text without the characters of the set at its start, its end, or both. Written out rather
// than with find_first_not_of, which looks each character up in the set through memchr: the
// indenter trims every line.
constexpr std::string_view trimLeft(std::string_view text, std::string_view set = Spaces) {
    std::size_t first = 0;
    while (first < text.size() && isOneOf(text[first], set))
        ++first;
    return text.substr(first);
}
constexpr std::string_view trimRight(std::string_view text, std::string_view set = Spaces) {
    std::size_t end = text.size();
    while (end > 0 && isOneOf(text[end - 1], set))
        --end;
    return text.substr(0, end);
}
constexpr std::string_view trim(std::string_view text, std::string_view set = Spaces) {
    return trimRight(trimLeft(text, set), set);
}

// ---- ASCII case ---------------------------------------------------------------------------------

// Byte by byte, only A-Z and a-z folding: for keywords and names of the language, where the
// indenter and the line printer need the speed. Text from the user goes through the Unicode
// comparisons instead.
constexpr bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}
constexpr bool startsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}
constexpr bool endsWithIgnoreAsciiCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalsIgnoreAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}
// The byte offset of the first occurrence, or npos.
constexpr std::size_t findIgnoreAsciiCase(std::string_view text, std::string_view piece) {
    for (std::size_t i = 0; i + piece.size() <= text.size(); ++i) {
        if (equalsIgnoreAsciiCase(text.substr(i, piece.size()), piece))
            return i;
    }
    return std::string_view::npos;
}

// ---- The program's text routines ---------------------------------------------------------------
// Comparisons ignore case by Unicode case folding; positions count characters, not bytes.

bool StartsWith(std::string_view text, std::string_view prefix);
bool Contains(std::string_view text, std::string_view piece);
bool EndsWith(std::string_view text, std::string_view suffix);
// Empty when the separator does not occur.
std::string TextBefore(std::string_view text, std::string_view separator);
std::string TextAfter(std::string_view text, std::string_view separator);

// Replaces every occurrence of marker, in any case, by value.
void replaceAll(std::string& text, std::string_view marker, std::string_view value);

// The parts ParseFileName returns; negative values drop the folder's trailing separator and
// the extension's full stop.
enum class FilePart {
    Drive = 1,
    Folder = 2,
    FolderBare = -2,
    DriveFolder = 3,
    DriveFolderBare = -3,
    BaseName = 4,
    Extension = 5,
    ExtensionBare = -5,
    FileName = 6,
    PathWithoutExtension = 7,
};

// One part of a file path. Both "\" and "/" separate folders.
std::string ParseFileName(std::string_view path, int part);
inline std::string ParseFileName(std::string_view path, FilePart part) {
    return ParseFileName(path, static_cast<int>(part));
}

} // namespace quillon::platform
