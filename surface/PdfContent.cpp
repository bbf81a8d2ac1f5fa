#include "surface/PdfContent_p.h"

#include "surface/ExportTables_p.h"
#include "surface/FontEngine_p.h"
#include "surface/PdfFonts_p.h"
#include "surface/PdfOutput_p.h"
#include "surface/Units.h"

#include <QGlyphRun>

#include <cmath>

namespace quillon::surface {
namespace {

using pdf::appendNumber;

std::string colorOperands(QRgb color) {
    std::string out;
    appendNumber(out, qRed(color) / 255.0, 3);
    out += ' ';
    appendNumber(out, qGreen(color) / 255.0, 3);
    out += ' ';
    appendNumber(out, qBlue(color) / 255.0, 3);
    return out;
}

void appendPoint(std::string& out, double x, double y) {
    appendNumber(out, x);
    out += ' ';
    appendNumber(out, y);
}

} // namespace

// What the content stream has set so far; the next item changes only what differs.
struct PdfContent::State {
    std::string& Out;
    std::unordered_map<QRgb, std::string>& Colors;
    bool InText = false;
    bool Placed = false; // a run's origin set in this text object
    // The origin in hundredths of a twip: each move is the difference of two rounded places, so
    // the moves of a line add up to exactly where its runs begin.
    long long X = 0;
    long long Y = 0;
    int Font = -1;
    double Size = 0;
    bool HasFill = false;
    QRgb Fill = 0;
    bool HasStroke = false;
    QRgb Stroke = 0;
    double LineWidth = 1;

    void beginText() {
        if (!InText) {
            Out += "BT\n";
            InText = true;
            Placed = false;
        }
    }
    void appendColor(QRgb color, const char* operatorName) {
        std::string& operands = Colors[color];
        if (operands.empty())
            operands = colorOperands(color);
        Out += operands;
        Out += operatorName;
    }
    void endText() {
        if (InText) {
            Out += "ET\n";
            InText = false;
        }
    }
    void font(const PdfFonts& fonts, int font, double size) {
        if (font == Font && size == Size)
            return;
        fonts.appendName(font, Out);
        Out += ' ';
        appendNumber(Out, size);
        Out += " Tf\n";
        Font = font;
        Size = size;
    }
    void fill(QRgb color) {
        color |= 0xFF000000;
        if (HasFill && color == Fill)
            return;
        appendColor(color, " rg\n");
        Fill = color;
        HasFill = true;
    }
    // The text position at x, baseline; the text matrix turns the page's downward y upright.
    void moveTo(double x, double y) {
        const long long toX = pdf::hundredths(x);
        const long long toY = pdf::hundredths(y);
        if (Placed) {
            pdf::appendHundredths(Out, toX - X);
            Out += ' ';
            pdf::appendHundredths(Out, Y - toY);
            Out += " Td\n";
        } else {
            Out += "1 0 0 -1 ";
            pdf::appendHundredths(Out, toX);
            Out += ' ';
            pdf::appendHundredths(Out, toY);
            Out += " Tm\n";
            Placed = true;
        }
        X = toX;
        Y = toY;
    }
};

// A face's fonts are made when a part of a run needs them: a listing in one face uses its ASCII
// font only.
int PdfContent::fontOf(FontId id, bool ascii) {
    if (id >= m_fontsOfId.size())
        m_fontsOfId.resize(id + 1, {-1, -1});
    int& font = ascii ? m_fontsOfId[id].first : m_fontsOfId[id].second;
    if (font < 0) {
        FontFace* face = m_tables.metrics(id).Face;
        font = ascii ? m_fonts.asciiFont(face) : m_fonts.textFont(face);
    }
    return font;
}

// A run goes out in parts of ASCII and of other characters, each in its font; a part goes on
// where the one before ended.
void PdfContent::writeText(State& state, const TextRun& run, std::string_view text) {
    const double size = m_tables.metrics(run.Font).Size;
    state.moveTo(run.X, run.Baseline);
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x7F; };
    for (std::size_t start = 0; start < text.size();) {
        const bool inAscii = isAscii(text[start]);
        std::size_t end = start + 1;
        while (end < text.size() && isAscii(text[end]) == inAscii)
            ++end;
        const std::string_view part = text.substr(start, end - start);
        const int font = fontOf(run.Font, inAscii);
        state.font(m_fonts, font, size);
        if (inAscii)
            m_fonts.appendAscii(font, part, state.Out);
        else
            m_fonts.appendText(font, part, state.Out);
        state.Out += " Tj\n";
        start = end;
    }
}

void PdfContent::write(const Page& page, std::string& out, std::vector<std::uint32_t>& pictures) {
    const double scale = page.outputScale() / TwipsPerPoint;
    out += "q ";
    appendNumber(out, scale, 6);
    out += " 0 0 ";
    appendNumber(out, -scale, 6);
    out += " 0 ";
    appendNumber(out, page.height() * scale, 3);
    out += " cm 2 J\n";
    State state{out, m_colors};

    const auto underline = [&](const TextRun& run, const FontMetrics& metrics) {
        state.endText();
        state.fill(run.Color);
        appendPoint(out, run.X, run.Baseline + metrics.underlineTop());
        out += ' ';
        appendPoint(out, run.Width, metrics.underlineThickness());
        out += " re f\n";
    };

    for (const PageItem& item : page.items()) {
        if (const auto* run = std::get_if<TextRun>(&item)) {
            const FontMetrics& metrics = m_tables.metrics(run->Font);
            const std::string_view text = page.text(*run);
            state.beginText();
            state.fill(run->Color);
            if (run->Shaped) {
                // The span's text is what readers take for the glyphs inside it.
                out += "/Span<</ActualText";
                pdf::appendTextString(out, text);
                out += ">>BDC\n";
                for (const QGlyphRun& glyphs : shapedGlyphs(metrics, text, run->X, run->Baseline)) {
                    const QRawFont rawFont = glyphs.rawFont();
                    state.font(m_fonts, m_fonts.glyphFont(rawFont), rawFont.pixelSize());
                    const QList<quint32> indexes = glyphs.glyphIndexes();
                    const QList<QPointF> positions = glyphs.positions();
                    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
                        state.moveTo(positions[i].x(), positions[i].y());
                        m_fonts.appendGlyph(state.Font, indexes[i], out);
                        out += " Tj\n";
                    }
                }
                out += "EMC\n";
            } else {
                writeText(state, *run, text);
            }
            if (metrics.Underline)
                underline(*run, metrics);
        } else if (const auto* line = std::get_if<LineItem>(&item)) {
            state.endText();
            const QRgb color = line->Color | 0xFF000000;
            if (!state.HasStroke || color != state.Stroke) {
                state.appendColor(color, " RG\n");
                state.Stroke = color;
                state.HasStroke = true;
            }
            if (line->Width != state.LineWidth) {
                appendNumber(out, line->Width);
                out += " w\n";
                state.LineWidth = line->Width;
            }
            appendPoint(out, line->X1, line->Y1);
            out += " m ";
            appendPoint(out, line->X2, line->Y2);
            out += " l S\n";
        } else if (const auto* picture = std::get_if<PictureItem>(&item)) {
            state.endText();
            // The image's unit square, its first row at the top of the box.
            out += "q ";
            appendNumber(out, picture->Width);
            out += " 0 0 ";
            appendNumber(out, -picture->Height);
            out += ' ';
            appendPoint(out, picture->X, picture->Y + picture->Height);
            out += " cm /Im";
            appendNumber(out, picture->Image);
            out += " Do Q\n";
            pictures.push_back(picture->Image);
        }
    }
    state.endText();
    out += "Q\n";
}

} // namespace quillon::surface
