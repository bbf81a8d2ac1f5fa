#include "platform/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace quillon::platform {

std::string iconvName(int codePage) {
    switch (codePage) {
    case 0:
        return "CP1252";
    case 65001:
        return "UTF-8";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 10000:
        return "MACINTOSH";
    case 10007:
        return "MAC-CYRILLIC";
    case 20127:
        return "ASCII";
    case 1361:
        return "JOHAB";
    case 936:
        return "GBK";
    case 950:
        return "BIG5";
    default:
        break;
    }
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    // The Windows and OEM code pages (1250-1258, 874, 437, 850, 866, 932, 949, ...) go by their
    // numbers.
    return "CP" + std::to_string(codePage);
}

namespace {

class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false at an unconvertible or invalid sequence, with
    // `in` and `inLeft` at that sequence.
    bool convert(char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, sizeof buffer - outLeft);
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        // Stateful code pages (1255, 1258) hold back a character that might combine.
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        return true;
    }

private:
    iconv_t m_cd;
};

} // namespace

bool isKnownCodePage(int codePage) {
    Converter probe("UTF-8", iconvName(codePage));
    return probe.valid();
}

std::string decodeCodePage(std::string_view bytes, int codePage) {
    Converter converter("UTF-8", iconvName(codePage));
    if (!converter.valid())
        return decodeCodePage(bytes, 1252);
    std::string input(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (!converter.convert(in, inLeft, out)) {
        out += "\xEF\xBF\xBD";
        // Skip one byte (two for UTF-16) of the sequence the code page does not define.
        const std::size_t step = isUtf16CodePage(codePage) ? 2 : 1;
        in += std::min(step, inLeft);
        inLeft -= std::min(step, inLeft);
    }
    return out;
}

std::optional<std::string> encodeCodePage(std::string_view utf8, int codePage) {
    Converter converter(iconvName(codePage), "UTF-8");
    if (!converter.valid())
        return codePage == 1252 ? std::nullopt : encodeCodePage(utf8, 1252);
    std::string input(utf8);
    std::string out;
    char* in = input.data();
    std::size_t inLeft = input.size();
    if (!converter.convert(in, inLeft, out))
        return std::nullopt;
    return out;
}

} // namespace quillon::platform
