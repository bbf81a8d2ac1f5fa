#pragma once

#include <string>
#include <string_view>

// Small text routines shared across the program. Comparisons ignore case; positions count
// characters, not bytes. None raises an error.
namespace quillon::platform {

bool StartsWith(std::string_view text, std::string_view prefix);
bool Contains(std::string_view text, std::string_view piece);
bool EndsWith(std::string_view text, std::string_view suffix);
// Empty when the separator does not occur.
std::string TextBefore(std::string_view text, std::string_view separator);
std::string TextAfter(std::string_view text, std::string_view separator);

// The text without its leading and trailing blanks (tabs stay).
std::string_view trimBlanks(std::string_view text);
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
