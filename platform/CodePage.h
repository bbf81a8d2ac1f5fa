#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillon::platform {

// Windows code page numbers as documents store them (1252 Western, 1251 Cyrillic, 932 Japanese,
// 10000 Mac Roman, 65001 UTF-8, 1200 UTF-16LE, ...). 0 stands for the system's ANSI code page,
// taken as 1252.
bool isKnownCodePage(int codePage);

// The name iconv knows the code page by; whether it has a converter for it is iconv's to say.
std::string iconvName(int codePage);
// 1200 and 1201: text in two-byte units rather than bytes.
constexpr bool isUtf16CodePage(int codePage) {
    return codePage == 1200 || codePage == 1201;
}

// Decodes bytes of the code page to UTF-8; a byte sequence the code page does not define becomes
// U+FFFD, so nothing is dropped silently. An unknown code page decodes as Windows-1252.
std::string decodeCodePage(std::string_view bytes, int codePage);

// Encodes UTF-8 text into the code page; empty when a character has no representation there.
// An unknown code page encodes as Windows-1252.
std::optional<std::string> encodeCodePage(std::string_view utf8, int codePage);

} // namespace quillon::platform
