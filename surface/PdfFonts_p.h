#pragma once

#include <QByteArray>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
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

// The fonts of a PDF. Pages refer to a font by its resource name /F<n> and write its codes.
// A document face gives two fonts: one for its ASCII characters, whose codes are the text's own
// bytes (the bulk of any listing, at one byte a character), and one for its other characters,
// whose two-byte codes are the characters themselves (those beyond the basic plane get spare
// codes), so every code maps back to exactly the character written, even where two characters
// share one glyph. A glyph font's codes are glyph numbers of a face the layout engine chose, for
// text it shaped. Each font is embedded at the end as a subset of the glyphs used, with what
// maps its codes to the subset's glyphs and, for text, to the characters.
//
// Pages are encoded on one thread; write() runs after the last page, on any one thread.
class PdfFonts {
public:
    explicit PdfFonts(PdfOutput& output);
    ~PdfFonts();
    PdfFonts(const PdfFonts&) = delete;
    PdfFonts& operator=(const PdfFonts&) = delete;

    // The fonts (their indexes) for the ASCII and for the other characters of a document face;
    // the face's tables are read at the end.
    int asciiFont(FontFace* face);
    int textFont(FontFace* face);
    // The font for glyphs of a face the layout engine chose; its tables are read now, on the
    // thread that owns the face.
    int glyphFont(const QRawFont& font);

    // Appends printable ASCII text as a literal string of an ASCII font.
    void appendAscii(int font, std::string_view text, std::string& out);
    // Appends the codes of UTF-8 text as a literal string of a text font. Control characters
    // are left out.
    void appendText(int font, std::string_view text, std::string& out);
    // Appends one glyph's code as a literal string of a glyph font.
    void appendGlyph(int font, std::uint32_t glyph, std::string& out);
    // "/F<n>": the font's resource name.
    void appendName(int font, std::string& out) const;

    // The resource entries of every font: "/F0 12 0 R/F1 ...".
    std::string resources() const;
    // Embeds every font; a document face's tables come through tablesOf.
    void write(const std::function<FontTables(FontFace*)>& tablesOf);

private:
    enum class Kind { Ascii, Text, Glyphs };
    struct Font;
    struct Reduced;

    Font& add(Kind kind);
    int faceFont(FontFace* face, Kind kind);
    static Reduced reduce(const Font& font, const FontTables& tables);
    void writeSimple(Font& font, const Reduced& reduced);
    void writeComposite(Font& font, const Reduced& reduced);
    static std::string widthEntries(const std::map<std::uint32_t, double>& widths);

    PdfOutput& m_output;
    std::vector<std::unique_ptr<Font>> m_fonts;
    std::map<std::pair<const FontFace*, Kind>, int> m_faceFonts;
    std::unordered_map<std::string, int> m_glyphFonts;
};

} // namespace quillon::surface
