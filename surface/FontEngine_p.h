#pragma once

#include "surface/Fonts.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;
class QPointF;

namespace quillon::surface {

// One face (family, weight, slant) read at design size. Advances and vertical metrics are in em
// units, unhinted, so measuring gives the same widths for every output.
class FontFace {
public:
    FontFace(const std::string& requestedName, bool bold, bool italic);

    struct Glyph {
        quint32 Index = 0;
        float Advance = 0;   // em
        bool Direct = false; // drawn from this face as is, without shaping or a fallback font
        bool Blank = false;  // advances without ink
    };
    const Glyph& glyph(char32_t c) { return c < 128 ? m_ascii[c] : lookup(c); }

    QString family() const { return m_design.familyName(); }
    // The font as asked for, for text that needs shaping (Qt then adds fallback fonts).
    QFont shapingFont(double pixelSize) const;
    QRawFont rawFont(double pixelSize);
    // A table of the font as loaded ("glyf", "head", ...); empty when it has none.
    QByteArray fontTable(const char* tag) const { return m_design.fontTable(tag); }

    // The width of every printable ASCII character when they all have the same one and are
    // drawn as they are (a monospaced font); 0 otherwise.
    float uniformAsciiAdvance() const { return m_uniformAsciiAdvance; }

    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    double underlinePosition() const { return m_underlinePosition; }
    double lineThickness() const { return m_lineThickness; }

private:
    using Chunk = std::array<Glyph, 256>;
    const Glyph& lookup(char32_t c);
    void fill(Glyph* glyphs, char32_t first, int count);
    void readVerticalMetrics();

    QFont m_request;
    QRawFont m_design;
    double m_pixelSize = 1;
    double m_ascent = 0.8;
    double m_descent = 0.2;
    double m_underlinePosition = 0.1;
    double m_lineThickness = 0.05;
    std::array<Glyph, 128> m_ascii{};
    float m_uniformAsciiAdvance = 0;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    Glyph m_invalid;
    std::vector<std::pair<double, QRawFont>> m_sizes;
};

// A font at one size, in twips.
struct FontMetrics {
    FontFace* Face = nullptr;
    double Size = 0; // em size
    double Ascent = 0;
    double Descent = 0;
    bool Underline = false;

    double height() const { return Ascent + Descent; }
    double underlineTop() const { return Face->underlinePosition() * Size; }
    double underlineThickness() const { return Face->lineThickness() * Size; }
};

// The faces in use, shared by every surface and renderer of the process (one UI thread).
class FontEngine {
public:
    static FontEngine& instance();
    FontMetrics metrics(const FontDescription& description);
    FontFace& face(const std::string& name, bool bold, bool italic);

private:
    std::unordered_map<std::string, std::unique_ptr<FontFace>> m_faces;
};

// Decodes the UTF-8 character at text[pos] and moves pos past it; bad bytes give U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);
// The longest length up to limit that does not end inside a UTF-8 character.
std::size_t characterBoundary(std::string_view text, std::size_t limit);

// Width of a line of UTF-8 text in twips. *shaped is set when it holds characters the face
// cannot draw directly (complex scripts, combining marks, characters the face lacks); those
// are measured and drawn through Qt's shaping with fallback fonts.
double textWidth(const FontMetrics& font, std::string_view text, bool* shaped = nullptr);
double shapedTextWidth(const FontMetrics& font, std::string_view text);
// Draws shaped text with its left end at x and its baseline at y, in the painter's pen colour.
void drawShapedText(QPainter& painter, const FontMetrics& font, std::string_view text, double x,
                    double baseline);
// The glyphs drawShapedText draws, each run in the face that has them, at their places on the
// page. Safe on any thread: the layout uses that thread's font engines.
QList<QGlyphRun> shapedGlyphs(const FontMetrics& font, std::string_view text, double x,
                              double baseline);

} // namespace quillon::surface
