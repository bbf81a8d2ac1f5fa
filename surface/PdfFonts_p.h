#pragma once

#include <QByteArray>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillon::surface {

class FontFace;
class PdfOutput;

// The tables of a TrueType or OpenType font, read from a face as the font engine loaded it.
struct FontTables {
    std::vector<std::pair<std::uint32_t, QByteArray>> Tables;
    // Outlines PDF can embed: TrueType (glyf) or CFF.
    bool embeddable() const;
};
// Reads the tables a PDF subset needs through table(tag); empty when the face is no SFNT font.
FontTables readFontTables(const std::function<QByteArray(const char* tag)>& table);

// The fonts of a PDF. Pages refer to a font by its resource name /F<n> and write its codes, two
// bytes each. A text font's codes are the characters themselves (those beyond the basic plane get
// spare codes of their own), so every code maps back to exactly the character written, even where
// two characters share one glyph; a glyph font's codes are glyph numbers of the face, for text
// shaped by the layout engine. Each font is embedded at the end as a subset of the glyphs used,
// with an encoding that maps its codes to the subset's glyphs and, for text fonts, a ToUnicode
// map from codes to characters.
//
// Pages are encoded on one thread; write() runs after the last page, on any one thread.
class PdfFonts {
public:
    explicit PdfFonts(PdfOutput& output);
    ~PdfFonts();
    PdfFonts(const PdfFonts&) = delete;
    PdfFonts& operator=(const PdfFonts&) = delete;

    // The font (its index) for text in a document face; its tables are read at the end.
    int textFont(FontFace* face);
    // The font for glyphs of a face the layout engine chose; its tables are read now, on the
    // thread that owns the face.
    int glyphFont(const QRawFont& font);

    // Appends the codes of UTF-8 text as a literal string. Control characters are left out.
    void appendText(int font, std::string_view text, std::string& out);
    // Appends one glyph's code as a literal string.
    void appendGlyph(int font, std::uint32_t glyph, std::string& out);
    // "/F<n>": the font's resource name.
    void appendName(int font, std::string& out) const;

    // The resource entries of every font: "/F0 12 0 R/F1 ...".
    std::string resources() const;
    // Embeds every font; a text font's tables come from its face through tablesOf.
    void write(const std::function<FontTables(FontFace*)>& tablesOf);

    std::size_t count() const { return m_fonts.size(); }

private:
    struct Font;

    Font& add(bool text);
    void writeFont(Font& font, const FontTables& tables);

    PdfOutput& m_output;
    std::vector<std::unique_ptr<Font>> m_fonts;
    std::unordered_map<const FontFace*, int> m_textFonts;
    std::unordered_map<std::string, int> m_glyphFonts;
};

} // namespace quillon::surface
