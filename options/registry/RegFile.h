#pragma once

#include "options/registry/RegistryTypes.h"

#include <string>
#include <string_view>
#include <vector>

// The text format of the registry editor: a header line, then each key in brackets followed by
// its values ("name"="text", dword:0000001a, hex:01,02, hex(N): for other types), so users can
// read, back up and move their settings.
namespace quillon::options::registry {

inline constexpr std::string_view RegFileHeader = "Windows Registry Editor Version 5.00";

// The key at keyPath below hive (the whole hive when empty), its values and every key below it,
// as text with CRLF line ends. FileNotFound when the key does not exist.
RegistryResult exportRegistryText(KeyHandle hive, std::string_view keyPath, std::string& text);

// One change a file asks for.
struct RegFileEntry {
    enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind Action = Kind::CreateKey;
    KeyHandle Hive = 0;
    std::string KeyPath;   // below the hive
    std::string ValueName; // empty for the key's unnamed value (@)
    ValueType Type = REG_NONE;
    Bytes Data;
    int Line = 0;
};

struct RegFileError {
    int Line = 0; // 1-based; 0 when the problem is no line's
    std::string Message;
};

// Reads the registry editor's text (UTF-8, or UTF-16 with its byte order mark). False at the
// first line that does not fit the format, with that line and what was expected.
bool parseRegistryText(std::string_view bytes, std::vector<RegFileEntry>& entries,
                       RegFileError& error);
// Makes the changes, all of each hive in one transaction: when one fails, none is kept.
bool importRegistryEntries(const std::vector<RegFileEntry>& entries, RegFileError& error);

} // namespace quillon::options::registry
