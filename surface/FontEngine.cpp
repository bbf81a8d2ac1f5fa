/*
 * Measures and draws text, adding up one design width per character where that is enough and using
 * Qt's text layout where characters need shaping. The engine keeps one face per name, bold and
 * italic; a face stores advances in ems, so one glyph table serves every size. Widths, drawing and
 * glyph runs all start from a FontMetrics, which points to its face. Faces, glyph tables and sized
 * fonts are filled on demand without a lock, so one thread at a time may use them.
 */
#include "surface/FontEngine_p.h"

#include "platform/Unicode.h"
#include "surface/Units.h"

#include <QPainter>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace quillon::surface {
namespace {

constexpr int DesignPixelSize = 2048;
constexpr char32_t Replacement = 0xFFFD;

// Characters whose drawing depends on their neighbours or needs marks placed: they go through
// Qt's shaping. Everything else is one glyph per character, advancing by its design width.
bool needsShaping(char32_t c) {
    // U+00E9 and U+4E00 stay direct; U+0301 is shaped, and so is everything beyond U+FFFF, being
    // above 0xFB00.
    return (c >= 0x0300 && c < 0x0370) || (c >= 0x0590 && c < 0x1E00) ||
           (c >= 0x200B && c < 0x2010) || (c >= 0x2028 && c < 0x2030) ||
           (c >= 0x2060 && c < 0x2070) || (c >= 0x20D0 && c < 0x2100) || c >= 0xFB00;
}

// Font tables are big-endian. There is no bounds check: the caller makes sure that two bytes exist
// at offset.
quint16 readUInt16(const QByteArray& table, int offset) {
    return qFromBigEndian<quint16>(table.constData() + offset);
}

std::string faceKey(const std::string& name, bool bold, bool italic) {
    std::string key = name;
    key += bold ? "|b" : "|-";
    key += italic ? "i" : "-";
    return key;
}

} // namespace

// Glyph data is kept in 4352 slots of 256 characters, null until one of their characters is looked
// up. Kerning and hinting are off so that an advance does not depend on the neighbour and scales
// with the size.
FontFace::FontFace(const std::string& requestedName, bool bold, bool italic)
    : m_request(QString::fromStdString(requestedName))
    , m_chunks(0x110000 / 256) {
    m_request.setBold(bold);
    m_request.setItalic(italic);
    m_request.setKerning(false);
    m_request.setHintingPreference(QFont::PreferNoHinting);
    QFont design = m_request;
    design.setPixelSize(DesignPixelSize);
    m_design = QRawFont::fromFont(design);
    if (m_design.isValid()) {
        m_pixelSize = m_design.pixelSize();
        readVerticalMetrics();
    }
    fill(m_ascii.data(), 0, 128);
    const float first = m_ascii[' '].Advance;
    // textWidth multiplies by this one width, so the characters from space to '~' must all be
    // direct and exactly equal. 0 turns the shortcut off.
    const bool uniform =
        first > 0 && std::all_of(m_ascii.begin() + ' ', m_ascii.begin() + 0x7F,
                                 [&](const Glyph& g) { return g.Direct && g.Advance == first; });
    m_uniformAsciiAdvance = uniform ? first : 0;
}

// Windows lays lines out by the OS/2 table's win ascent and descent; the metric-compatible fonts
// carry the same values, so lines get the heights they have there.
void FontFace::readVerticalMetrics() {
    m_ascent = m_design.ascent() / m_pixelSize;
    m_descent = m_design.descent() / m_pixelSize;
    m_underlinePosition = m_design.underlinePosition() / m_pixelSize;
    m_lineThickness = std::max(m_design.lineThickness() / m_pixelSize, 0.02);
    const QByteArray head = m_design.fontTable("head");
    const QByteArray os2 = m_design.fontTable("OS/2");
    // The last fields read are two bytes at 18 and at 76, hence 20 and 78. Qt's values from above
    // stand when a table is shorter.
    if (head.size() < 20 || os2.size() < 78)
        return;
    const double unitsPerEm = readUInt16(head, 18);
    if (unitsPerEm <= 0)
        return;
    m_ascent = readUInt16(os2, 74) / unitsPerEm;
    m_descent = readUInt16(os2, 76) / unitsPerEm;
}

QFont FontFace::shapingFont(double pixelSize) const {
    QFont font = m_request;
    // QFont takes whole pixel sizes from 1 up: 13.4 becomes 13 and 0.3 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

QRawFont FontFace::rawFont(double pixelSize) {
    for (const auto& [size, font] : m_sizes)
        if (size == pixelSize)
            return font;
    QRawFont font = m_design;
    font.setPixelSize(pixelSize);
    m_sizes.emplace_back(pixelSize, font);
    return font;
}

const FontFace::Glyph& FontFace::lookup(char32_t c) {
    if (c > 0x10FFFF)
        return m_invalid;
    // U+20AC lies in slot 0x20 at index 0xAC; its first lookup fills U+2000 to U+20FF.
    std::unique_ptr<Chunk>& chunk = m_chunks[c >> 8];
    if (!chunk) {
        chunk = std::make_unique<Chunk>();
        fill(chunk->data(), c & ~char32_t(0xFF), 256);
    }
    return (*chunk)[c & 0xFF];
}

void FontFace::fill(Glyph* glyphs, char32_t first, int count) {
    if (!m_design.isValid())
        return;
    QString text;
    std::vector<int> offsets(count, -1);
    for (int i = 0; i < count; ++i) {
        const char32_t c = first + i;
        if (c < 0x20 || (c >= 0xD800 && c < 0xE000))
            continue;
        offsets[i] = static_cast<int>(text.size());
        text += QString::fromUcs4(&c, 1);
    }
    const QList<quint32> indexes = m_design.glyphIndexesForString(text);
    const QList<QPointF> advances =
        m_design.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
    // One glyph per character from the character map; a surrogate pair maps to one glyph.
    int glyphIndex = 0;
    for (int i = 0; i < count; ++i) {
        const char32_t c = first + i;
        // Control characters get width 0 but stay direct, so a tab does not send the text to
        // shaping; surrogates are not direct.
        if (offsets[i] < 0) {
            glyphs[i] = Glyph{0, 0, c < 0x20, false};
            continue;
        }
        if (glyphIndex >= indexes.size())
            break;
        const quint32 index = indexes[glyphIndex];
        const float advance = static_cast<float>(advances[glyphIndex].x() / m_pixelSize);
        // Index 0 is the font's missing glyph: such a character goes through Qt's layout, which
        // can take it from another font.
        glyphs[i] = Glyph{index, advance, index != 0 && !needsShaping(c), c == 0x20 || c == 0xA0};
        glyphIndex += 1;
    }
}

FontEngine& FontEngine::instance() {
    static FontEngine engine;
    return engine;
}

FontFace& FontEngine::face(const std::string& name, bool bold, bool italic) {
    // FontMetrics keeps a pointer to the face; behind a unique_ptr the face stays put when the
    // container grows.
    std::unique_ptr<FontFace>& face = m_faces[faceKey(name, bold, italic)];
    if (!face)
        face = std::make_unique<FontFace>(name, bold, italic);
    return *face;
}

FontMetrics FontEngine::metrics(const FontDescription& description) {
    FontFace& f = face(description.Name, description.Bold, description.Italic);
    // 12 points make 240 twips, and an ascent of 0.75 em is then 180.
    const double size = description.Size * TwipsPerPoint;
    return {&f, size, f.ascent() * size, f.descent() * size, description.Underline};
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    // pos must be below text.size(). E2 82 AC gives U+20AC and moves pos by 3. A broken sequence
    // gives up its first byte alone, so E2 82 at the end yields two replacements, and a loop over
    // the text still moves on.
    const auto b0 = static_cast<unsigned char>(text[pos++]);
    if (b0 < 0x80)
        return b0;
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, minimum = 0x10000;
    } else {
        return Replacement;
    }
    std::size_t p = pos;
    for (int i = 0; i < extra; ++i, ++p) {
        if (p >= text.size() || (static_cast<unsigned char>(text[p]) & 0xC0) != 0x80)
            return Replacement;
        c = (c << 6) | (static_cast<unsigned char>(text[p]) & 0x3F);
    }
    // Moved before the check, so an overlong form, a surrogate or a value past U+10FFFF is skipped
    // whole as one replacement.
    pos = p;
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return Replacement;
    return c;
}

std::size_t characterBoundary(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text.size();
    // Steps back over continuation bytes: 'a' followed by E2 82 AC with limit 3 is cut at 1. The
    // result is 0 when the first character alone exceeds the limit.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// *shaped becomes true when shaping was used and is otherwise left alone, so the caller sets it to
// false first; it may be null.
double textWidth(const FontMetrics& font, std::string_view text, bool* shaped) {
    // A monospaced font's ASCII text: the count times the one width is the sum the loop below
    // makes, exactly (a float's value times a count below 2^29 is exact in a double).
    if (const float advance = font.Face->uniformAsciiAdvance();
        advance > 0 && !platform::anyByteOutside(text, 0x20, 0x7E))
        return static_cast<double>(text.size()) * static_cast<double>(advance) * font.Size;
    double em = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // Code is nearly all ASCII: take its glyphs straight from the table, one byte each.
        const auto byte = static_cast<unsigned char>(text[pos]);
        const FontFace::Glyph& g = byte < 0x80 ? font.Face->glyph(text[pos++])
                                               : font.Face->glyph(nextCodePoint(text, pos));
        // The whole text is measured again and the sum so far dropped, since shaping depends on
        // the neighbours.
        if (!g.Direct) {
            if (shaped)
                *shaped = true;
            return shapedTextWidth(font, text);
        }
        em += g.Advance;
    }
    return em * font.Size;
}

namespace {

// One unwrapped line laid out by Qt with design metrics.
void layOut(QTextLayout& layout, const FontMetrics& font, std::string_view text) {
    layout.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    layout.setFont(font.Face->shapingFont(font.Size));
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e9);
    layout.endLayout();
}

} // namespace

double shapedTextWidth(const FontMetrics& font, std::string_view text) {
    QTextLayout layout;
    layOut(layout, font, text);
    return layout.lineCount() > 0 ? layout.lineAt(0).horizontalAdvance() : 0.0;
}

void drawShapedText(QPainter& painter, const FontMetrics& font, std::string_view text, double x,
                    double baseline) {
    QTextLayout layout;
    layOut(layout, font, text);
    if (layout.lineCount() == 0)
        return;
    // Qt places a layout by its top left corner: baseline 100 with an ascent of 12 puts the top at
    // 88.
    layout.draw(&painter, QPointF(x, baseline - layout.lineAt(0).ascent()));
}

QList<QGlyphRun> shapedGlyphs(const FontMetrics& font, std::string_view text, double x,
                              double baseline) {
    QTextLayout layout;
    layOut(layout, font, text);
    if (layout.lineCount() == 0)
        return {};
    const QPointF origin(x, baseline - layout.lineAt(0).ascent());
    QList<QGlyphRun> runs = layout.glyphRuns();
    // One text can give several runs, such as when Qt takes some characters from another font.
    // positions() returns a copy, so the moved points are set back.
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position += origin;
        run.setPositions(positions);
    }
    return runs;
}

} // namespace quillon::surface
