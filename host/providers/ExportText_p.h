#pragma once

#include "host/providers/ExportProblem.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Shared by the readers of editor exports and Access text exports: decoding, walking lines,
// the editor's file header and the module attributes at the top of the code.
namespace quillon::host::providers::exporttext {

struct DecodedText {
    std::string Text; // UTF-8
    bool Truncated = false;
};

// Decodes a file: UTF-8 or UTF-16 after a byte-order mark, UTF-8 without a mark when the bytes
// are valid UTF-8 beyond ASCII, the code page otherwise. Fails on
// a UTF-32 byte-order mark and on text holding NUL characters.
std::optional<ExportProblem> decode(std::span<const std::byte> bytes, int codePage,
                                    DecodedText& decoded);

// Walks the lines of a text; a line ends at CR LF, LF or a lone CR, as the module text does.
class LineReader {
public:
    explicit LineReader(std::string_view text, std::size_t from = 0)
        : m_text(text)
        , m_next(from) {}
    // The next line without its line end; false at the end of the text.
    bool next(std::string_view& line);
    // Offset of the line after the one last returned.
    std::size_t position() const { return m_next; }
    // 1-based number of the line last returned, counted from the reader's start.
    long lineNumber() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_next;
    long m_number = 0;
};

// The first word of a trimmed line: letters, digits and underscores.
std::string_view firstWord(std::string_view line);
bool isWord(std::string_view word, std::string_view keyword);
bool isBlankLine(std::string_view line);
long countLines(std::string_view text);

// The header the editor writes before the code: a VERSION line, VB6 Object lines and one
// Begin ... End block (BEGIN ... END in class files), nested blocks included.
struct EditorHeader {
    bool Present = false;
    bool IsClass = false;       // VERSION ... CLASS
    std::size_t CodeOffset = 0; // where the module text starts
    long UnclosedLine = 0;      // when not 0, the block begun on this line never ends
};
EditorHeader findEditorHeader(std::string_view text);

// The module-level Attribute lines at the top of the module text.
struct ModuleAttributes {
    std::optional<std::string> Name;
    bool PredeclaredId = false;
    bool Exposed = false;
    bool ClassAttributes = false; // any of GlobalNameSpace, Creatable, PredeclaredId, Exposed
    bool Base = false;            // VB_Base: only document modules have one
};
ModuleAttributes readModuleAttributes(std::string_view code);

// A module name fit for the object model: blanks trimmed, full stops (which separate the parts
// of selection keys) and control characters replaced by underscores, at most
// MaxModuleNameBytes bytes. Empty when nothing is left.
std::string cleanName(std::string_view name);
// The file name without folders and without its extension; the extension in lower case.
std::string_view baseName(std::string_view fileName);
std::string extensionOf(std::string_view fileName);

} // namespace quillon::host::providers::exporttext
