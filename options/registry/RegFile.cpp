/*
 * Turns registry keys into the registry editor's text format and back. Export finds the key by
 * name, then walks down from it and writes one block per key. Import has two steps: parsing
 * decodes the bytes, splits them into lines and builds a list of entries without touching a hive,
 * and a separate call applies that list in file order, with one transaction open on each hive it
 * names. Entries and hives hold text values as UTF-8 while the hex form holds them as UTF-16LE, so
 * export and import each convert at that point. The parser's methods share one line position,
 * because a hex list may run over several lines.
 */
#include "options/registry/RegFile.h"

#include "options/registry/HiveStore.h"
#include "options/registry/Registry.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace quillon::options::registry {

namespace {

constexpr std::string_view LineEnd = "\r\n";
// Hex data wraps before this column, as the registry editor wraps it.
constexpr std::size_t WrapColumn = 77;

bool isTextType(ValueType type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Decodes the text and encodes it again; bytes that do not come back unchanged count as invalid.
bool isValidUtf8(std::string_view text) {
    return platform::toUtf8(platform::toCodePoints(text)) == text;
}

// Text values are UTF-8 in the hives; the registry editor writes their hex form as UTF-16LE.
Bytes utf16FromUtf8(const Bytes& data) {
    Bytes out;
    const std::u32string points = platform::toCodePoints(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    auto unit = [&](std::uint32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xff));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    for (char32_t c : points) {
        // Code points from 0x10000 need two units, a surrogate pair. For 0x1f600, v is 0xf600,
        // which gives 0xd800 + 0x3d = 0xd83d and 0xdc00 + 0x200 = 0xde00.
        if (c >= 0x10000) {
            const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
            unit(0xd800 + (v >> 10));
            unit(0xdc00 + (v & 0x3ff));
        } else {
            unit(static_cast<std::uint32_t>(c));
        }
    }
    return out;
}

// False when the bytes are not whole UTF-16 units.
bool utf8FromUtf16(std::string_view bytes, std::string& text) {
    if (bytes.size() % 2 != 0)
        return false;
    text.clear();
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c =
            static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8);
        // A high surrogate joins the next unit only if that unit is wholly present and is a low
        // surrogate: 0xd83d, 0xde00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600. A high
        // surrogate without its partner goes to toUtf8() as it is, and the following unit is then
        // read on its own.
        if (c >= 0xd800 && c < 0xdc00 && i + 3 < bytes.size()) {
            const char32_t low = static_cast<std::uint8_t>(bytes[i + 2]) |
                                 (static_cast<std::uint8_t>(bytes[i + 3]) << 8);
            if (low >= 0xdc00 && low < 0xe000) {
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
        }
        text += platform::toUtf8(c);
    }
    return true;
}

// Escapes just the backslash and the quote, the two escapes readQuoted() accepts; an unescaped
// quote would end the text early when it is read back.
std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A value with an empty name is written as a bare @, which the parser turns back into an empty
// name.
std::string valueNameText(const std::string& name) {
    return name.empty() ? std::string("@") : quotedText(name);
}

// The prefix counts towards the first line's width, so a long value name leaves room for fewer
// bytes on that line.
std::string hexData(std::string prefix, const Bytes& data) {
    std::string out = std::move(prefix);
    std::size_t column = out.size();
    char digits[3];
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02x", data[i]);
        out += digits;
        column += 2;
        // Leaving before the comma keeps the list from ending in a comma or a continuation
        // backslash, which would make the parser expect more data.
        if (i + 1 == data.size())
            break;
        out += ',';
        ++column;
        // Room is needed for two digits and a comma. A continuation line starts at column 2 and
        // grows by 3 per byte, so it breaks after 25 bytes: 2 + 75 = 77, and 77 + 3 is over the
        // limit, while 74 + 3 after 24 bytes is not.
        if (column + 3 > WrapColumn) {
            out += "\\";
            out += LineEnd;
            out += "  ";
            column = 2;
        }
    }
    return out;
}

std::string valueLine(const StoredValue& value) {
    const std::string name = valueNameText(value.Name) + "=";
    const std::string_view text(reinterpret_cast<const char*>(value.Data.data()),
                                value.Data.size());
    // The quoted form has no escape for a NUL or a line break, so such text, like invalid UTF-8,
    // falls through to the hex(type) form. The explicit length 3 is needed because the search set
    // starts with a NUL, which would otherwise end it at once.
    if (value.Type == REG_SZ && isValidUtf8(text) &&
        text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos)
        return name + quotedText(text);
    if (value.Type == REG_DWORD && value.Data.size() == 4) {
        // The bytes are stored lowest first: 2a 01 00 00 becomes dword:0000012a. The last byte is
        // widened to unsigned before the shift, since 0x80 or more shifted by 24 does not fit a
        // signed int. A REG_DWORD of another size is written as hex(type) instead, which keeps its
        // exact bytes.
        const std::uint32_t number = value.Data[0] | (value.Data[1] << 8) | (value.Data[2] << 16) |
                                     (static_cast<std::uint32_t>(value.Data[3]) << 24);
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", number);
        return name + digits;
    }
    if (value.Type == REG_BINARY)
        return hexData(name + "hex:", value.Data);
    char type[24];
    std::snprintf(type, sizeof type, "hex(%x):", value.Type);
    return hexData(name + type, isTextType(value.Type) ? utf16FromUtf8(value.Data) : value.Data);
}

// Appends the block of one key and then, by recursion, those of its sub-keys, so a parent comes
// before its children. FileNotFound from the store counts as an empty list, and the key's own line
// is still written. On another error the text keeps what was appended so far.
RegistryResult exportKey(HiveStore& store, KeyId key, const std::string& path, std::string& text) {
    std::vector<StoredValue> values;
    if (RegistryResult read = store.values(key, values);
        read != RegistryResult::Success && read != RegistryResult::FileNotFound)
        return read;
    text += "[" + path + "]";
    text += LineEnd;
    for (const StoredValue& value : values) {
        text += valueLine(value);
        text += LineEnd;
    }
    text += LineEnd;
    std::vector<StoredKey> subKeys;
    if (RegistryResult read = store.subKeys(key, subKeys);
        read != RegistryResult::Success && read != RegistryResult::FileNotFound)
        return read;
    for (const StoredKey& sub : subKeys) {
        if (RegistryResult written = exportKey(store, sub.Id, path + "\\" + sub.Name, text);
            written != RegistryResult::Success)
            return written;
    }
    return RegistryResult::Success;
}

// The key at path, with the names as they are stored.
RegistryResult locate(HiveStore& store, std::string_view path, KeyId& key, std::string& stored) {
    // An empty path skips the loop and yields the top key without reading the store. Names are
    // compared in folded form, but the stored spelling is what gets appended, so the export shows
    // the hive's own case and not the caller's.
    key = RootKeyId;
    for (std::string_view name : splitKeyPath(path)) {
        std::vector<StoredKey> subKeys;
        if (RegistryResult read = store.subKeys(key, subKeys); read != RegistryResult::Success)
            return read;
        const std::string folded = foldName(name);
        const auto found = std::find_if(subKeys.begin(), subKeys.end(), [&](const StoredKey& k) {
            return foldName(k.Name) == folded;
        });
        if (found == subKeys.end())
            return RegistryResult::FileNotFound;
        key = found->Id;
        stored += "\\" + found->Name;
    }
    return RegistryResult::Success;
}

// Reads the registry editor's text line by line.
class Parser {
public:
    // Entries and error are held by reference, so both must outlive the parser.
    Parser(std::vector<std::string> lines, std::vector<RegFileEntry>& entries, RegFileError& error)
        : m_lines(std::move(lines))
        , m_entries(entries)
        , m_error(error) {}

    bool run();

private:
    bool fail(std::string message) {
        m_error = {m_lineNumber, std::move(message)};
        return false;
    }
    bool keyLine(std::string_view line);
    bool valueLine(std::string_view line);
    bool readQuoted(std::string_view line, std::size_t& at, std::string& text);
    bool readData(std::string_view rest, RegFileEntry& entry);
    bool readHex(std::string_view rest, Bytes& data);

    std::vector<std::string> m_lines;
    std::vector<RegFileEntry>& m_entries;
    RegFileError& m_error;
    // Shared by run() and readHex(): the latter moves it forward over continuation lines, so that
    // run() goes on after the whole list.
    std::size_t m_index = 0;
    int m_lineNumber = 0;
    // Values are refused until a key line has been accepted, and again after a key line that
    // deletes its key.
    bool m_inKey = false;
    bool m_keyDeleted = false;
    KeyHandle m_hive = 0;
    std::string m_keyPath;
};

bool Parser::run() {
    bool headerSeen = false;
    for (; m_index < m_lines.size(); ++m_index) {
        m_lineNumber = static_cast<int>(m_index) + 1;
        const std::string_view line = platform::trim(m_lines[m_index], platform::SpacesAndTabs);
        if (line.empty() || line.front() == ';')
            continue;
        // The header must be the first line that is neither blank nor a comment; blank lines and
        // comments may come before it.
        if (!headerSeen) {
            if (line != RegFileHeader)
                return fail("expected the header \"" + std::string(RegFileHeader) + "\"");
            headerSeen = true;
            continue;
        }
        const bool ok = line.front() == '[' ? keyLine(line) : valueLine(line);
        if (!ok)
            return false;
    }
    if (!headerSeen) {
        // The loop has either not run or stopped on the last line, so the error is set to point at
        // the start of the file.
        m_lineNumber = 1;
        return fail("expected the header \"" + std::string(RegFileHeader) + "\"");
    }
    return true;
}

// Takes a trimmed line that starts with a bracket. A minus right after the bracket marks the key
// for deletion. The hive name runs up to the first backslash, or to the end if there is none, and
// must be known to hiveHandle().
bool Parser::keyLine(std::string_view line) {
    if (line.back() != ']')
        return fail("a key line must end with ']'");
    std::string_view path = line.substr(1, line.size() - 2);
    m_keyDeleted = !path.empty() && path.front() == '-';
    if (m_keyDeleted)
        path.remove_prefix(1);
    const std::string_view hive = path.substr(0, path.find('\\'));
    m_hive = hiveHandle(hive);
    if (m_hive == 0)
        return fail("unknown hive '" + std::string(hive) + "'");
    m_keyPath.clear();
    for (std::string_view name : splitKeyPath(path.substr(hive.size())))
        m_keyPath += (m_keyPath.empty() ? "" : "\\") + std::string(name);
    if (m_keyDeleted && m_keyPath.empty())
        return fail("a whole hive cannot be deleted");
    m_inKey = true;
    RegFileEntry entry;
    entry.Action = m_keyDeleted ? RegFileEntry::Kind::DeleteKey : RegFileEntry::Kind::CreateKey;
    entry.Hive = m_hive;
    entry.KeyPath = m_keyPath;
    entry.Line = m_lineNumber;
    m_entries.push_back(std::move(entry));
    return true;
}

// On entry, at is the index of the opening quote; on success it is one past the closing quote,
// where the caller goes on reading. The text comes back without its escapes: "a\\b" gives a\b.
bool Parser::readQuoted(std::string_view line, std::size_t& at, std::string& text) {
    text.clear();
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\') {
            if (at + 1 >= line.size() || (line[at + 1] != '\\' && line[at + 1] != '"'))
                return fail("a backslash in quotes must be followed by '\\' or '\"'");
            ++at;
        }
        text += line[at];
    }
    return fail("missing closing quote");
}

bool Parser::valueLine(std::string_view line) {
    if (!m_inKey)
        return fail("a value must follow a key line in brackets");
    if (m_keyDeleted)
        return fail("a value cannot follow a key being deleted");
    RegFileEntry entry;
    entry.Hive = m_hive;
    entry.KeyPath = m_keyPath;
    // Taken before the data are read, because readHex() moves the line number on; the entry thus
    // keeps the line its value starts on.
    entry.Line = m_lineNumber;
    std::size_t at = 0;
    if (line.front() == '@') {
        at = 1;
    } else if (line.front() == '"') {
        if (!readQuoted(line, at, entry.ValueName))
            return false;
    } else {
        return fail("expected a key in brackets, a quoted value name or '@'");
    }
    std::string_view rest = platform::trim(line.substr(at), platform::SpacesAndTabs);
    if (rest.empty() || rest.front() != '=')
        return fail("expected '=' after the value name");
    rest = platform::trim(rest.substr(1), platform::SpacesAndTabs);
    if (!readData(rest, entry))
        return false;
    m_entries.push_back(std::move(entry));
    return true;
}

// Eight digits at most, so the number cannot overflow 32 bits. Both cases are accepted: 1F gives 1
// * 16 + 15 = 31. On failure the number may hold a partial result.
bool hexDigits(std::string_view text, std::uint32_t& number) {
    if (text.empty() || text.size() > 8)
        return false;
    number = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Chooses the action, type and bytes from what follows the equals sign. An unquoted minus deletes
// the value, while a quoted one is the text "-". The prefixes are matched in lower case only, and
// an empty rest ends at the final error.
bool Parser::readData(std::string_view rest, RegFileEntry& entry) {
    if (rest == "-") {
        entry.Action = RegFileEntry::Kind::DeleteValue;
        return true;
    }
    entry.Action = RegFileEntry::Kind::SetValue;
    if (!rest.empty() && rest.front() == '"') {
        std::size_t at = 0;
        std::string text;
        if (!readQuoted(rest, at, text))
            return false;
        if (!platform::trim(rest.substr(at), platform::SpacesAndTabs).empty())
            return fail("unexpected text after the closing quote");
        entry.Type = REG_SZ;
        // The bytes are exactly the text between the quotes; no terminating NUL is added.
        entry.Data.assign(text.begin(), text.end());
        return true;
    }
    if (rest.rfind("dword:", 0) == 0) {
        std::uint32_t number = 0;
        if (!hexDigits(platform::trim(rest.substr(6), platform::SpacesAndTabs), number))
            return fail("dword: must be followed by one to eight hexadecimal digits");
        entry.Type = REG_DWORD;
        // Stored lowest byte first, the reverse of what valueLine() does on export: dword:12a
        // becomes 2a 01 00 00.
        entry.Data = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                      static_cast<std::uint8_t>(number >> 16),
                      static_cast<std::uint8_t>(number >> 24)};
        return true;
    }
    if (rest.rfind("hex:", 0) == 0) {
        entry.Type = REG_BINARY;
        return readHex(rest.substr(4), entry.Data);
    }
    if (rest.rfind("hex(", 0) == 0) {
        const std::size_t close = rest.find("):");
        std::uint32_t type = 0;
        if (close == std::string_view::npos || !hexDigits(rest.substr(4, close - 4), type))
            return fail("hex( must be followed by a hexadecimal type and '):'");
        entry.Type = type;
        Bytes data;
        if (!readHex(rest.substr(close + 2), data))
            return false;
        // Only text types are converted; for other types the listed bytes are the value itself.
        // This must use the same test as the export, or a value would change form on its way
        // through a file.
        if (!isTextType(type)) {
            entry.Data = std::move(data);
            return true;
        }
        std::string text;
        if (!utf8FromUtf16(
                std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), text))
            return fail("text data in hex form must be whole UTF-16 characters");
        entry.Data.assign(text.begin(), text.end());
        return true;
    }
    return fail("expected a quoted text, dword:, hex: or hex(type): after '='");
}

// Appends the listed bytes to data. An empty list is valid and gives a value of no bytes.
bool Parser::readHex(std::string_view rest, Bytes& data) {
    std::string_view segment = platform::trim(rest, platform::SpacesAndTabs);
    for (;;) {
        // A backslash at the end of a line continues the list on the next line.
        const bool continues = !segment.empty() && segment.back() == '\\';
        if (continues)
            segment =
                platform::trim(segment.substr(0, segment.size() - 1), platform::SpacesAndTabs);
        // The bound includes the segment's end so that an empty item after a last comma is seen:
        // "01," on a final line is refused. An empty segment skips the loop, which is what lets an
        // empty list pass.
        for (std::size_t start = 0; !segment.empty() && start <= segment.size();) {
            const std::size_t comma = std::min(segment.find(',', start), segment.size());
            const std::string_view item =
                platform::trim(segment.substr(start, comma - start), platform::SpacesAndTabs);
            // With a continuation, the comma before the backslash is expected. For "01,02,\" the
            // third pass starts at the end of "01,02," and finds an empty item, which stops this
            // line without an error.
            if (item.empty() && comma == segment.size() && continues)
                break;
            std::uint32_t byte = 0;
            if (item.size() > 2 || !hexDigits(item, byte))
                return fail("expected bytes as hexadecimal digits separated by commas, found '" +
                            std::string(item) + "'");
            data.push_back(static_cast<std::uint8_t>(byte));
            start = comma + 1;
        }
        if (!continues)
            return true;
        if (m_index + 1 >= m_lines.size())
            return fail("the hex data continue past the end of the file");
        ++m_index;
        m_lineNumber = static_cast<int>(m_index) + 1;
        segment = platform::trim(m_lines[m_index], platform::SpacesAndTabs);
    }
}

// CR, LF and CR LF each end one line, and blank lines are kept, so an index plus one is the line
// number an error reports. A last line without a line end still counts.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

// The file's text as UTF-8, whatever its encoding.
std::string decodeText(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0xff &&
        static_cast<std::uint8_t>(bytes[1]) == 0xfe) {
        std::string text;
        // Rounding the length down to an even number drops an odd last byte, so the conversion
        // cannot fail and its result needs no check. For 7 bytes, 5 follow the mark and 4 are
        // used.
        utf8FromUtf16(bytes.substr(2, (bytes.size() - 2) & ~std::size_t{1}), text);
        return text;
    }
    // The mark has to go, since trimming removes just spaces and tabs and the header would not
    // match with it in front.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return std::string(bytes);
}

// Applies one entry inside the transaction the caller has opened on the store. Deleting a key or
// value that is not there counts as success, so the same file can be imported twice.
RegistryResult applyEntry(HiveStore& store, const RegFileEntry& entry) {
    KeyId key = 0;
    switch (entry.Action) {
    case RegFileEntry::Kind::CreateKey:
        return store.createKey(RootKeyId, entry.KeyPath, key);
    case RegFileEntry::Kind::DeleteKey: {
        const RegistryResult result = store.deleteTree(RootKeyId, entry.KeyPath);
        return result == RegistryResult::FileNotFound ? RegistryResult::Success : result;
    }
    case RegFileEntry::Kind::SetValue: {
        // createKey() opens the key if it exists, so this also works for entries without a
        // preceding CreateKey entry.
        RegistryResult result = store.createKey(RootKeyId, entry.KeyPath, key);
        return result == RegistryResult::Success
                   ? store.setValue(key, entry.ValueName, entry.Type, entry.Data)
                   : result;
    }
    case RegFileEntry::Kind::DeleteValue: {
        // Looks the key up without creating it, so deleting a value from a missing key adds
        // nothing to the hive.
        RegistryResult result = store.findKey(RootKeyId, entry.KeyPath, key);
        if (result == RegistryResult::Success)
            result = store.deleteValue(key, entry.ValueName);
        return result == RegistryResult::FileNotFound ? RegistryResult::Success : result;
    }
    }
    return RegistryResult::InvalidParameter;
}

} // namespace

RegistryResult exportRegistryText(KeyHandle hive, std::string_view keyPath, std::string& text) {
    HiveStore* store = theRegistry().hive(hive);
    if (!store)
        return RegistryResult::InvalidHandle;
    // The path starts as the hive's name and locate() appends each stored name to it. The caller's
    // text is replaced only once the key is found; an error later in the export leaves it
    // incomplete.
    KeyId key = RootKeyId;
    std::string path(hiveName(hive));
    if (RegistryResult found = locate(*store, keyPath, key, path); found != RegistryResult::Success)
        return found;
    text = std::string(RegFileHeader);
    text += LineEnd;
    text += LineEnd;
    return exportKey(*store, key, path, text);
}

bool parseRegistryText(std::string_view bytes, std::vector<RegFileEntry>& entries,
                       RegFileError& error) {
    entries.clear();
    Parser parser(splitLines(decodeText(bytes)), entries, error);
    if (parser.run())
        return true;
    // Entries read before the bad line are dropped, so a caller cannot import half a file by
    // mistake.
    entries.clear();
    return false;
}

bool importRegistryEntries(const std::vector<RegFileEntry>& entries, RegFileError& error) {
    // Every hive the file changes is locked for writing before the first change, so a hive that
    // cannot be written stops the import before anything changed.
    std::map<KeyHandle, HiveStore*> stores;
    std::vector<HiveStore*> begun;
    auto rollbackAll = [&] {
        for (HiveStore* store : begun)
            store->rollback();
    };
    // begin() is called once for each hive, at its first entry, and that entry's line is the one
    // reported if the hive cannot be opened for changes.
    for (const RegFileEntry& entry : entries) {
        if (stores.count(entry.Hive))
            continue;
        HiveStore* store = theRegistry().hive(entry.Hive);
        const RegistryResult result = store ? store->begin() : RegistryResult::InvalidHandle;
        if (result != RegistryResult::Success) {
            rollbackAll();
            error = {entry.Line,
                     std::string(hiveName(entry.Hive)) + " cannot be changed: " + describe(result)};
            return false;
        }
        stores[entry.Hive] = store;
        begun.push_back(store);
    }
    // Order matters: a key may be deleted and then created again by a later entry. The first
    // failure undoes the changes in all the hives begun here.
    for (const RegFileEntry& entry : entries) {
        const RegistryResult result = applyEntry(*stores[entry.Hive], entry);
        if (result != RegistryResult::Success) {
            rollbackAll();
            error = {entry.Line, describe(result)};
            return false;
        }
    }
    for (std::size_t i = 0; i < begun.size(); ++i) {
        if (const RegistryResult result = begun[i]->commit(); result != RegistryResult::Success) {
            for (std::size_t j = i + 1; j < begun.size(); ++j)
                begun[j]->rollback();
            error = {0, begun[i]->file().string() + ": " + describe(result)};
            return false;
        }
    }
    return true;
}

} // namespace quillon::options::registry
