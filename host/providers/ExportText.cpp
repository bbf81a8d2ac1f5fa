#include "host/providers/ExportText_p.h"

#include "host/providers/ModuleSource.h"
#include "platform/CodePage.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

namespace quillon::host::providers::exporttext {
namespace {

bool startsWithBytes(std::span<const std::byte> bytes, std::initializer_list<unsigned> prefix) {
    if (bytes.size() < prefix.size())
        return false;
    std::size_t i = 0;
    for (unsigned b : prefix) {
        if (std::to_integer<unsigned>(bytes[i++]) != b)
            return false;
    }
    return true;
}

bool isBlankChar(char c) {
    return c == ' ' || c == '\t';
}

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// VERSION followed by a number: VERSION 1.0 CLASS, VERSION 5.00.
bool isVersionLine(std::string_view line) {
    const std::string_view word = firstWord(line);
    if (!isWord(word, "VERSION") || word.size() == line.size() || !isBlankChar(line[word.size()]))
        return false;
    const std::string_view rest = platform::trim(line.substr(word.size()), platform::SpacesAndTabs);
    return !rest.empty() && isDigit(rest[0]);
}

// Object = "{GUID}#2.0#0"; "MSCOMCTL.OCX", written by VB6 before a form's block.
bool isObjectLine(std::string_view line) {
    const std::string_view word = firstWord(line);
    return isWord(word, "Object") &&
           platform::trim(line.substr(word.size()), platform::SpacesAndTabs).starts_with('=');
}

bool opensHeaderBlock(std::string_view line) {
    const std::string_view word = firstWord(line);
    return isWord(word, "Begin") || isWord(word, "BeginProperty");
}

bool closesHeaderBlock(std::string_view line) {
    const std::string_view word = firstWord(line);
    if (!isWord(word, "End") && !isWord(word, "EndProperty"))
        return false;
    const std::string_view rest = platform::trim(line.substr(word.size()), platform::SpacesAndTabs);
    return rest.empty() || rest[0] == '\'';
}

bool attributeTrue(std::string_view value) {
    return platform::findIgnoreCase(value, "True") == 0 || value.starts_with("-1");
}

// Attribute NAME = VALUE: the name and the value, a quoted value without its quotes and any
// trailing comment dropped.
void splitAttribute(std::string_view line, std::string_view& name, std::string_view& value) {
    std::string_view rest = platform::trim(
        platform::trim(line, platform::SpacesAndTabs).substr(std::string_view("Attribute").size()),
        platform::SpacesAndTabs);
    std::size_t end = 0;
    while (end < rest.size() && !isBlankChar(rest[end]) && rest[end] != '=')
        ++end;
    name = rest.substr(0, end);
    rest = rest.substr(end);
    const std::size_t equals = rest.find('=');
    rest = platform::trim(equals == std::string_view::npos ? std::string_view()
                                                           : rest.substr(equals + 1),
                          platform::SpacesAndTabs);
    if (rest.starts_with('"')) {
        rest.remove_prefix(1);
        value = rest.substr(0, rest.find('"'));
        return;
    }
    value = platform::trim(rest.substr(0, rest.find('\'')), platform::SpacesAndTabs);
}

// Cuts UTF-8 text to at most limit bytes without splitting a character.
void cutUtf8(std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
}

// Whether the bytes are UTF-8 that holds at least one character beyond ASCII: text in a code
// page almost never is, since its letters beyond ASCII stand alone where UTF-8 needs sequences.
// Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
bool isUtf8BeyondAscii(std::string_view text) {
    bool beyond = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        beyond = true;
        std::size_t length = 0;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        const char32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return beyond;
}

} // namespace

std::optional<ExportProblem> decode(std::span<const std::byte> bytes, int codePage,
                                    DecodedText& decoded) {
    decoded = {};
    if (startsWithBytes(bytes, {0xFF, 0xFE, 0x00, 0x00}) ||
        startsWithBytes(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return ExportProblem::UnsupportedEncoding;
    std::size_t skip = 0;
    if (startsWithBytes(bytes, {0xEF, 0xBB, 0xBF})) {
        codePage = 65001;
        skip = 3;
    } else if (startsWithBytes(bytes, {0xFF, 0xFE})) {
        codePage = 1200;
        skip = 2;
    } else if (startsWithBytes(bytes, {0xFE, 0xFF})) {
        codePage = 1201;
        skip = 2;
    } else if (isUtf8BeyondAscii(
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        // Modules kept in git or written by other editors are often UTF-8 without a mark.
        codePage = 65001;
    }
    std::size_t size = bytes.size() - skip;
    if ((codePage == 1200 || codePage == 1201) && size % 2 != 0) {
        decoded.Truncated = true;
        --size;
    }
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()) + skip, size);
    decoded.Text = platform::decodeCodePage(raw, codePage);
    if (decoded.Text.find('\0') != std::string::npos)
        return ExportProblem::NotText;
    return std::nullopt;
}

bool LineReader::next(std::string_view& line) {
    if (m_next >= m_text.size())
        return false;
    const std::size_t end = m_text.find_first_of("\r\n", m_next);
    if (end == std::string_view::npos) {
        line = m_text.substr(m_next);
        m_next = m_text.size();
    } else {
        line = m_text.substr(m_next, end - m_next);
        m_next = end + 1;
        if (m_text[end] == '\r' && m_next < m_text.size() && m_text[m_next] == '\n')
            ++m_next;
    }
    ++m_number;
    return true;
}

std::string_view firstWord(std::string_view line) {
    line = platform::trim(line, platform::SpacesAndTabs);
    std::size_t end = 0;
    while (end < line.size() && isWordChar(line[end]))
        ++end;
    return line.substr(0, end);
}

bool isWord(std::string_view word, std::string_view keyword) {
    return word.size() == keyword.size() && platform::equalsIgnoreCase(word, keyword);
}

bool isBlankLine(std::string_view line) {
    return platform::trim(line, platform::SpacesAndTabs).empty();
}

long countLines(std::string_view text) {
    long count = 0;
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line))
        ++count;
    return count;
}

EditorHeader findEditorHeader(std::string_view text) {
    EditorHeader header;
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line) && isBlankLine(line)) {
    }
    if (!isVersionLine(platform::trim(line, platform::SpacesAndTabs)))
        return header;
    header.Present = true;
    header.IsClass = platform::findIgnoreCase(line, " CLASS") != std::string_view::npos;
    header.CodeOffset = reader.position();
    while (reader.next(line)) {
        line = platform::trim(line, platform::SpacesAndTabs);
        if (line.empty() || isObjectLine(line)) {
            header.CodeOffset = reader.position();
            continue;
        }
        if (!opensHeaderBlock(line))
            return header;
        const long openLine = reader.lineNumber();
        long depth = 1;
        while (depth > 0 && reader.next(line)) {
            line = platform::trim(line, platform::SpacesAndTabs);
            if (opensHeaderBlock(line))
                ++depth;
            else if (closesHeaderBlock(line))
                --depth;
        }
        if (depth > 0)
            header.UnclosedLine = openLine;
        header.CodeOffset = reader.position();
        return header;
    }
    return header;
}

ModuleAttributes readModuleAttributes(std::string_view code) {
    ModuleAttributes attributes;
    LineReader reader(code);
    std::string_view line;
    while (reader.next(line)) {
        if (isBlankLine(line))
            continue;
        if (!isAttributeLine(line))
            break;
        std::string_view name;
        std::string_view value;
        splitAttribute(line, name, value);
        if (isWord(name, "VB_Name")) {
            attributes.Name = std::string(value);
        } else if (isWord(name, "VB_PredeclaredId")) {
            attributes.PredeclaredId = attributeTrue(value);
            attributes.ClassAttributes = true;
        } else if (isWord(name, "VB_Exposed")) {
            attributes.Exposed = attributeTrue(value);
            attributes.ClassAttributes = true;
        } else if (isWord(name, "VB_GlobalNameSpace") || isWord(name, "VB_Creatable")) {
            attributes.ClassAttributes = true;
        } else if (isWord(name, "VB_Base")) {
            attributes.Base = true;
        }
    }
    return attributes;
}

std::string cleanName(std::string_view name) {
    std::string clean(platform::trim(name, platform::SpacesAndTabs));
    for (char& c : clean) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '.' || u < 0x20 || u == 0x7F)
            c = '_';
    }
    cutUtf8(clean, MaxModuleNameBytes);
    return clean;
}

std::string_view baseName(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        fileName = fileName.substr(0, dot);
    return fileName;
}

std::string extensionOf(std::string_view fileName) {
    const std::string_view base = baseName(fileName);
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = nameStart + base.size();
    if (dot >= fileName.size())
        return {};
    return platform::asciiLower(fileName.substr(dot + 1));
}

} // namespace quillon::host::providers::exporttext
