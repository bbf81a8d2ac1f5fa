#include "surface/RtfReader.h"

#include "platform/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace quillon::surface;

namespace {

// The promises RichText makes to the surface, whatever the input.
bool keepsPromises(const RichText& text) {
    for (const RichParagraph& paragraph : text.Paragraphs) {
        for (std::size_t i = 1; i < paragraph.TabStops.size(); ++i) {
            if (paragraph.TabStops[i - 1].Position >= paragraph.TabStops[i].Position)
                return false;
        }
        for (const RichRun& run : paragraph.Runs) {
            if (run.Text.empty() || run.Format.FontSize < 1 || run.Format.FontSize > 1638 ||
                run.Format.Color > 0xFFFFFF || run.Format.FontName.size() > 128)
                return false;
            if (quillon::platform::toUtf8(quillon::platform::toCodePoints(run.Text)) != run.Text)
                return false;
            for (char32_t c : quillon::platform::toCodePoints(run.Text)) {
                if ((c < 0x20 && c != U'\t' && c != U'\n') || (c >= 0x7F && c <= 0x9F) ||
                    c == 0xFFFE || c == 0xFFFF)
                    return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RtfReadResult result = parseRtf(bytes);
    if (!keepsPromises(result.Text))
        std::abort();
    // Outside text put into a document through the escape reads back as itself, less the
    // control characters RichText never holds.
    const std::u32string text = quillon::platform::toCodePoints(bytes);
    std::u32string expected;
    for (char32_t c : text) {
        if ((c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0xFFFE && c != 0xFFFF) || c == U'\t' ||
            c == U'\n')
            expected += c;
    }
    const RtfReadResult back =
        parseRtf("{\\rtf1\\uc3 " + escapeRtfText(quillon::platform::toUtf8(text)) + "}");
    const std::string wanted =
        expected.empty() ? std::string() : quillon::platform::toUtf8(expected) + "\n";
    if (!back.ok() || !keepsPromises(back.Text) || plainText(back.Text) != wanted)
        std::abort();
    return 0;
}
