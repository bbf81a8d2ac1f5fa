#include "surface/RtfDecoder_p.h"

#include "platform/CodePage.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <iconv.h>

namespace quillon::surface {

namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr int Windows1252 = 1252;

// Windows-1252 above 0x7F, where it differs from Latin-1; U+FFFD where it defines nothing.
// Built in because nearly every RTF document is written in it.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char32_t fromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : byte;
}

iconv_t asHandle(void* handle) {
    return static_cast<iconv_t>(handle);
}

} // namespace

RtfDecoder::~RtfDecoder() {
    for (auto& entry : m_converters) {
        if (entry.second != nullptr)
            iconv_close(asHandle(entry.second));
    }
}

void* RtfDecoder::converter(int codePage) {
    if (auto found = m_converters.find(codePage); found != m_converters.end())
        return found->second;
    // RTF text is 8-bit: a 16-bit code page there is read as an unknown one.
    if (platform::isUtf16CodePage(codePage)) {
        m_converters.emplace(codePage, nullptr);
        return nullptr;
    }
    const char* utf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
    iconv_t handle = iconv_open(utf32, platform::iconvName(codePage).c_str());
    void* kept = handle == reinterpret_cast<iconv_t>(-1) ? nullptr : handle;
    m_converters.emplace(codePage, kept);
    return kept;
}

void RtfDecoder::drain(void* handle, std::u32string& out) {
    // Stateful code pages (1255, 1258) hold back a character in case a combining mark follows.
    std::array<char32_t, 16> buffer{};
    char* outAt = reinterpret_cast<char*>(buffer.data());
    std::size_t outLeft = sizeof buffer;
    iconv(asHandle(handle), nullptr, nullptr, &outAt, &outLeft);
    out.append(buffer.data(), (sizeof buffer - outLeft) / sizeof(char32_t));
}

std::u32string RtfDecoder::decode(std::string_view bytes, int codePage) {
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (codePage == 65001 && !ascii)
        return platform::toCodePoints(bytes);
    void* handle = ascii || codePage == Windows1252 ? nullptr : converter(codePage);
    std::u32string out;
    if (handle == nullptr) {
        for (char byte : bytes)
            out += fromWindows1252(static_cast<unsigned char>(byte));
        return out;
    }
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    std::array<char32_t, 256> buffer{};
    while (inLeft > 0) {
        char* outAt = reinterpret_cast<char*>(buffer.data());
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(asHandle(handle), &in, &inLeft, &outAt, &outLeft);
        const int failure = errno;
        out.append(buffer.data(), (sizeof buffer - outLeft) / sizeof(char32_t));
        if (result != static_cast<std::size_t>(-1) || failure == E2BIG)
            continue;
        // An undefined byte, or a lead byte without its trail byte.
        drain(handle, out);
        out += Replacement;
        ++in;
        --inLeft;
    }
    drain(handle, out);
    return out;
}

} // namespace quillon::surface
