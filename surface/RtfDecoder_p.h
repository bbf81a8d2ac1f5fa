#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quillon::surface {

// Decodes the 8-bit text of one RTF document, piece by piece, in whatever code page each piece
// is in. A document switches code pages with its fonts and hands over thousands of small
// pieces, so converters stay open for the whole reading instead of one per piece.
class RtfDecoder {
public:
    RtfDecoder() = default;
    RtfDecoder(const RtfDecoder&) = delete;
    RtfDecoder& operator=(const RtfDecoder&) = delete;
    ~RtfDecoder();

    // The code points of bytes in the Windows code page; a byte sequence the code page does not
    // define gives U+FFFD. An unknown code page decodes as Windows-1252.
    std::u32string decode(std::string_view bytes, int codePage);

private:
    // By code page, opened on first use; nullptr where iconv has no such code page.
    std::map<int, void*> m_converters;

    void* converter(int codePage);
    static void drain(void* handle, std::u32string& out);
};

} // namespace quillon::surface
