#include "platform/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace quillon::platform {
namespace {

// The iconv name of a Windows code page, or empty when iconv has none.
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
    case 28591:
        return "ISO-8859-1";
    case 936:
        return "GBK";
    case 950:
        return "BIG5";
    case 949:
        return "CP949";
    case 932:
        return "CP932";
    default:
        break;
    }
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 874 || codePage == 437 ||
        codePage == 850 || codePage == 852 || codePage == 866)
        return "CP" + std::to_string(codePage);
    return {};
}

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
    if (iconvName(codePage).empty())
        return false;
    Converter probe("UTF-8", iconvName(codePage));
    return probe.valid();
}

std::string decodeCodePage(std::string_view bytes, int codePage) {
    std::string from = iconvName(codePage);
    Converter converter("UTF-8", from.empty() ? "CP1252" : from);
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
        const std::size_t step = (codePage == 1200 || codePage == 1201) ? 2 : 1;
        in += std::min(step, inLeft);
        inLeft -= std::min(step, inLeft);
    }
    return out;
}

std::optional<std::string> encodeCodePage(std::string_view utf8, int codePage) {
    std::string to = iconvName(codePage);
    Converter converter(to.empty() ? "CP1252" : to, "UTF-8");
    if (!converter.valid())
        return std::nullopt;
    std::string input(utf8);
    std::string out;
    char* in = input.data();
    std::size_t inLeft = input.size();
    if (!converter.convert(in, inLeft, out))
        return std::nullopt;
    return out;
}

} // namespace quillon::platform
