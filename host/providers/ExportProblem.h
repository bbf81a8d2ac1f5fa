#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What can go wrong when module files exported from the editor or saved as text by Access are
// read. The files come from anywhere, so every size and count has a limit.
namespace quillon::host::providers {

inline constexpr std::size_t MaxModuleFileBytes = std::size_t{64} << 20;
inline constexpr long MaxModuleLines = 1'000'000;
inline constexpr std::size_t MaxModuleNameBytes = 255;
inline constexpr std::size_t MaxFolderModuleFiles = 10'000;
inline constexpr std::size_t MaxFolderModuleBytes = std::size_t{256} << 20;
inline constexpr std::size_t MaxFolderEntries = 100'000;

enum class ExportProblem {
    Unreadable,          // Detail: the system's reason
    TooLarge,            // Detail: the file's size in bytes
    NotText,             // NUL characters: binary data, or UTF-16 without a byte-order mark
    UnsupportedEncoding, // a UTF-32 byte-order mark
    TruncatedText,       // UTF-16 text ending in half a character (the file is read anyway)
    UnterminatedHeader,  // Detail: the line on which the header's unclosed block begins
    UnterminatedObject,  // Detail: the line of an Access object's unclosed Begin; no code found
    TooManyLines,
    DuplicateName, // Detail: the module name; Other: the file that has it already
    TooManyFiles,  // for the folder; Detail: the limit
    FolderTooLarge,
    NoModules,    // for the folder
    BadReference, // a line of an Access references list; Detail: its number; the rest is read
};

// One problem with one file (or with the folder itself). Skipped is false for a file that was
// read all the same.
struct FileProblem {
    std::string File;
    ExportProblem Code = ExportProblem::Unreadable;
    std::string Detail;
    std::string Other;
    bool Skipped = true;

    std::string message() const;
};

// The one wording of every problem; the text starts with the file's name.
std::string describeExportProblem(ExportProblem code, std::string_view file,
                                  std::string_view detail, std::string_view other);

} // namespace quillon::host::providers
