#pragma once

#include "surface/RichText.h"

#include <cstddef>
#include <string>
#include <string_view>

// Reads RTF documents (cover sheets written by users with any word processor) into RichText.
// The reader keeps what a page shows: paragraphs, fonts, sizes, colours, bold, italic,
// underline, alignment, indents, tab stops, line and page breaks, and text in any code page or
// as Unicode. Pictures, fields' instructions, headers, footers, style sheets, document
// information and every other destination are skipped. Input is never trusted: the parser is
// iterative, bounded in depth and memory, and never fails on damaged input beyond the errors
// below.
namespace quillon::surface {

// Larger inputs are refused rather than read, and the text read is held to the same size.
inline constexpr std::size_t MaxRtfBytes = 64 * 1024 * 1024;
// Groups nested deeper than this end the reading.
inline constexpr int MaxRtfGroupDepth = 1024;

enum class RtfError {
    None,
    NotRtf,          // the bytes do not begin with "{\rtf"
    TooLarge,        // more than MaxRtfBytes of input, or of text and formatting read
    TooDeeplyNested, // more than MaxRtfGroupDepth open groups
    FileUnreadable,  // readRtfFile could not open or read the file
};

struct RtfReadResult {
    // What was read. When reading stops at a limit (TooDeeplyNested, or TooLarge found while
    // reading), the text up to that point; otherwise empty on errors. Input that simply ends
    // early (missing closing braces) is no error.
    RichText Text;
    RtfError Error = RtfError::None;
    std::string Detail; // the system's reason for FileUnreadable

    bool ok() const { return Error == RtfError::None; }
};

// A sentence for the user, e.g. "The file is not an RTF document.".
std::string describeRtfError(RtfError error);

RtfReadResult parseRtf(std::string_view bytes);

// Reads the file at path and parses it; a file larger than MaxRtfBytes is not read.
RtfReadResult readRtfFile(const std::string& path);

// RTF source that reads back as the UTF-8 text given: backslashes and braces escaped, non-ASCII
// characters written as Unicode escapes with no fallback, line feeds as line breaks, other
// control characters dropped. For putting outside text into an RTF document, where it must
// never become markup.
std::string escapeRtfText(std::string_view utf8);

} // namespace quillon::surface
