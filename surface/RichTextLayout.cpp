#include "surface/PrintSurface.h"

#include "surface/Colors.h"
#include "surface/FontEngine_p.h"
#include "surface/RtfReader.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

// Rich text (RTF cover sheets) laid out on the surface: the one place the surface wraps words.

namespace quillon::surface {
namespace {

constexpr double Tolerance = 0.5;
constexpr double MaximumFontSize = 1638;

// The name fontconfig answers for a font the system does not know at all.
const std::string& unknownFontFamily() {
    static const std::string family =
        FontEngine::instance().face("Quillon No Such Font", false, false).family().toStdString();
    return family;
}

// A font the system lacks gets a metric-compatible stand-in chosen by the family the document
// gives it; fontconfig would otherwise draw every unknown font in its default sans face.
std::string installedFontName(const std::string& name, RichFontFamily family) {
    static std::unordered_map<std::string, std::string> known;
    const std::string key = name + '\n' + std::to_string(static_cast<int>(family));
    if (auto it = known.find(key); it != known.end())
        return it->second;
    std::string chosen = name;
    const std::string resolved =
        FontEngine::instance().face(name, false, false).family().toStdString();
    if (resolved == unknownFontFamily()) {
        switch (family) {
        case RichFontFamily::Roman:
            chosen = "Times New Roman";
            break;
        case RichFontFamily::Swiss:
            chosen = "Arial";
            break;
        case RichFontFamily::Modern:
            chosen = "Courier New";
            break;
        case RichFontFamily::Unknown:
        case RichFontFamily::Script:
        case RichFontFamily::Decorative:
        case RichFontFamily::Technical:
            break;
        }
    }
    return known.emplace(key, chosen).first->second;
}

} // namespace

// Lays paragraphs out line by line from the writing position: words are kept whole unless one
// is wider than the line, tabs go to the paragraph's stops (then to multiples of the default
// width), and a line that does not fit below starts the next column or page.
class RichTextLayout {
public:
    explicit RichTextLayout(PrintSurface& surface)
        : m_surface(surface) {}

    void run(const RichText& text) {
        m_defaultTab = text.DefaultTabWidth > 0 ? text.DefaultTabWidth : 720;
        m_surface.finishOpenLine();
        for (const RichParagraph& paragraph : text.Paragraphs)
            layOut(paragraph);
        m_surface.startLineHere();
    }

private:
    struct Format {
        FontMetrics Metrics;
        FontId Id = 0;
        QRgb Color = 0;
    };
    enum class Kind { Word, Space, Tab, Break };
    struct Piece {
        Kind Type = Kind::Word;
        std::string_view Text;
        std::size_t Format = 0;
        double Width = 0;
        bool Shaped = false;
    };
    // A piece (or the part of a word that fits) at its position from the line's base.
    struct Placed {
        std::size_t Piece = 0;
        std::string_view Text;
        double X = 0;
        double Width = 0;
    };
    struct Line {
        std::vector<Placed> Items;
        std::size_t JustifyFrom = 0; // items after the last tab
        std::size_t HeightFormat = 0;
        bool Forced = false; // ended by a line break, not by wrapping
        bool Last = false;   // the paragraph's last line
    };

    std::size_t formatOf(const RichCharFormat& rich) {
        for (std::size_t i = 0; i < m_richFormats.size(); ++i)
            if (m_richFormats[i] == rich)
                return i;
        FontDescription description;
        description.Name = rich.FontName.empty()
                               ? m_surface.FontName()
                               : installedFontName(rich.FontName, rich.FontFamily);
        description.Size = std::clamp(rich.FontSize, 1.0, MaximumFontSize);
        description.Bold = rich.Bold;
        description.Italic = rich.Italic;
        description.Underline = rich.Underline;
        Format format;
        format.Metrics = m_surface.fontMetrics(description);
        format.Id = m_surface.fontId(description);
        format.Color = toRgb(rich.Color);
        m_richFormats.push_back(rich);
        m_formats.push_back(format);
        return m_formats.size() - 1;
    }

    void addPiece(Kind type, std::string_view text, std::size_t format) {
        Piece piece{type, text, format, 0, false};
        if (type == Kind::Word || type == Kind::Space)
            piece.Width = textWidth(m_formats[format].Metrics, text, &piece.Shaped);
        m_pieces.push_back(piece);
    }

    void cutIntoPieces(const RichParagraph& paragraph) {
        m_pieces.clear();
        for (const RichRun& run : paragraph.Runs) {
            const std::size_t format = formatOf(run.Format);
            const std::string_view text = run.Text;
            for (std::size_t i = 0; i < text.size();) {
                const char c = text[i];
                if (c == '\t' || c == '\n') {
                    addPiece(c == '\t' ? Kind::Tab : Kind::Break, text.substr(i, 1), format);
                    ++i;
                    continue;
                }
                const bool blank = c == ' ';
                std::size_t end = i;
                while (end < text.size() && text[end] != '\t' && text[end] != '\n' &&
                       (text[end] == ' ') == blank)
                    ++end;
                addPiece(blank ? Kind::Space : Kind::Word, text.substr(i, end - i), format);
                i = end;
            }
        }
    }

    // The words from piece i that touch without a blank: they wrap as one.
    std::size_t unitEnd(std::size_t i) const {
        while (i < m_pieces.size() && m_pieces[i].Type == Kind::Word)
            ++i;
        return i;
    }

    double segmentWidth(std::size_t from, bool toDecimalPoint) const {
        double width = 0;
        for (std::size_t i = from; i < m_pieces.size(); ++i) {
            const Piece& piece = m_pieces[i];
            if (piece.Type == Kind::Tab || piece.Type == Kind::Break)
                break;
            if (toDecimalPoint) {
                if (const std::size_t dot = piece.Text.find('.'); dot != std::string_view::npos)
                    return width +
                           textWidth(m_formats[piece.Format].Metrics, piece.Text.substr(0, dot));
            }
            width += piece.Width;
        }
        return width;
    }

    // Where text after a tab at x starts (twips from the line's base).
    double tabTarget(double x, const RichParagraph& paragraph, bool firstLine,
                     std::size_t next) const {
        std::vector<RichTabStop> stops = paragraph.TabStops;
        if (firstLine && paragraph.FirstLineIndent < 0)
            stops.push_back({paragraph.LeftIndent, RichTabKind::Left}); // a hanging indent
        std::sort(stops.begin(), stops.end(), [](const RichTabStop& a, const RichTabStop& b) {
            return a.Position < b.Position;
        });
        for (const RichTabStop& stop : stops) {
            if (stop.Position <= x + Tolerance)
                continue;
            switch (stop.Kind) {
            case RichTabKind::Left:
                return stop.Position;
            case RichTabKind::Center:
                return std::max(x, stop.Position - segmentWidth(next, false) / 2);
            case RichTabKind::Right:
                return std::max(x, stop.Position - segmentWidth(next, false));
            case RichTabKind::Decimal:
                return std::max(x, stop.Position - segmentWidth(next, true));
            }
        }
        return (std::floor((x + Tolerance) / m_defaultTab) + 1) * m_defaultTab;
    }

    // Places as much of a word wider than the whole line as fits (one character at least).
    void placeCut(Line& line, std::size_t i, double& x, double right) {
        for (std::size_t p = i; p < unitEnd(i); ++p) {
            Piece& piece = m_pieces[p];
            const FontMetrics& font = m_formats[piece.Format].Metrics;
            std::size_t cut = 0;
            double width = 0;
            for (std::size_t pos = 0; pos < piece.Text.size();) {
                std::size_t after = pos;
                nextCodePoint(piece.Text, after);
                const double w = textWidth(font, piece.Text.substr(0, after));
                if (x + w > right + Tolerance && (cut > 0 || !line.Items.empty()))
                    break;
                cut = after;
                width = w;
                pos = after;
            }
            if (cut > 0)
                line.Items.push_back({p, piece.Text.substr(0, cut), x, width});
            x += width;
            if (cut < piece.Text.size()) {
                piece.Text.remove_prefix(cut);
                piece.Width = textWidth(font, piece.Text, &piece.Shaped);
                m_next = p;
                return;
            }
        }
        m_next = unitEnd(i);
    }

    Line fillLine(const RichParagraph& paragraph, bool firstLine, double width) {
        Line line;
        const double left = paragraph.LeftIndent + (firstLine ? paragraph.FirstLineIndent : 0.0);
        const double right = width - paragraph.RightIndent;
        double x = left;
        line.HeightFormat =
            m_pieces.empty() ? formatOf(paragraph.MarkFormat) : m_pieces[m_next].Format;
        while (m_next < m_pieces.size()) {
            const Piece& piece = m_pieces[m_next];
            switch (piece.Type) {
            case Kind::Break:
                line.HeightFormat = piece.Format;
                line.Forced = true;
                ++m_next;
                return line;
            case Kind::Space:
                line.Items.push_back({m_next, piece.Text, x, piece.Width});
                x += piece.Width;
                ++m_next;
                break;
            case Kind::Tab: {
                const double target = tabTarget(x, paragraph, firstLine, m_next + 1);
                if (target > right + Tolerance && !line.Items.empty()) {
                    ++m_next; // a tab past the right edge ends the line
                    return line;
                }
                x = std::max(x, target);
                line.JustifyFrom = line.Items.size();
                ++m_next;
                break;
            }
            case Kind::Word: {
                const std::size_t end = unitEnd(m_next);
                double unit = 0;
                for (std::size_t p = m_next; p < end; ++p)
                    unit += m_pieces[p].Width;
                if (x + unit > right + Tolerance) {
                    if (!line.Items.empty())
                        return line;
                    placeCut(line, m_next, x, right);
                    if (m_next < end)
                        return line;
                    break;
                }
                for (std::size_t p = m_next; p < end; ++p) {
                    line.Items.push_back({p, m_pieces[p].Text, x, m_pieces[p].Width});
                    x += m_pieces[p].Width;
                }
                m_next = end;
                break;
            }
            }
        }
        line.Last = true;
        return line;
    }

    // Blanks ending a line take no room: they are neither drawn nor counted for alignment.
    void dropTrailingBlanks(Line& line) const {
        while (!line.Items.empty() && m_pieces[line.Items.back().Piece].Type == Kind::Space)
            line.Items.pop_back();
        line.JustifyFrom = std::min(line.JustifyFrom, line.Items.size());
    }

    void align(Line& line, const RichParagraph& paragraph, double width) const {
        if (line.Items.empty())
            return;
        const double right = width - paragraph.RightIndent;
        const double free = right - (line.Items.back().X + line.Items.back().Width);
        if (free <= 0)
            return;
        double shift = 0;
        switch (paragraph.Alignment) {
        case RichAlignment::Left:
            return;
        case RichAlignment::Center:
            shift = free / 2;
            break;
        case RichAlignment::Right:
            shift = free;
            break;
        case RichAlignment::Justify: {
            if (line.Last || line.Forced)
                return;
            std::size_t blanks = 0;
            for (std::size_t i = line.JustifyFrom; i < line.Items.size(); ++i)
                if (m_pieces[line.Items[i].Piece].Type == Kind::Space)
                    blanks += line.Items[i].Text.size();
            if (blanks == 0)
                return;
            const double perBlank = free / static_cast<double>(blanks);
            double added = 0;
            for (std::size_t i = line.JustifyFrom; i < line.Items.size(); ++i) {
                Placed& item = line.Items[i];
                item.X += added;
                if (m_pieces[item.Piece].Type == Kind::Space) {
                    const double extra = perBlank * static_cast<double>(item.Text.size());
                    item.Width += extra;
                    added += extra;
                }
            }
            return;
        }
        }
        for (Placed& item : line.Items)
            item.X += shift;
    }

    void place(const Line& line, double base) {
        double ascent = m_formats[line.HeightFormat].Metrics.Ascent;
        double descent = m_formats[line.HeightFormat].Metrics.Descent;
        if (!line.Items.empty()) {
            ascent = descent = 0;
            for (const Placed& item : line.Items) {
                const FontMetrics& font = m_formats[m_pieces[item.Piece].Format].Metrics;
                ascent = std::max(ascent, font.Ascent);
                descent = std::max(descent, font.Descent);
            }
        }
        const double height = ascent + descent;
        PrintSurface& s = m_surface;
        if (s.overflows(height)) {
            s.NewColumn();
            base = s.AreaLeft() + s.IndentLeft();
        }
        const double top = s.CurrentY();
        const auto baseline = static_cast<float>(top + ascent);
        Page& page = s.currentPage();
        WordIndexFeed& words = s.m_document->words();
        std::size_t i = 0;
        while (i < line.Items.size()) {
            // Pieces in one format that touch make one run.
            const Piece& first = m_pieces[line.Items[i].Piece];
            std::string text(line.Items[i].Text);
            double end = line.Items[i].X + line.Items[i].Width;
            bool shaped = first.Shaped;
            std::size_t j = i + 1;
            for (; j < line.Items.size(); ++j) {
                const Placed& item = line.Items[j];
                const Piece& piece = m_pieces[item.Piece];
                if (piece.Format != first.Format || std::fabs(item.X - end) > Tolerance ||
                    text.size() + item.Text.size() > TextRun::MaxLength)
                    break;
                text += item.Text;
                end = item.X + item.Width;
                shaped = shaped || piece.Shaped;
            }
            const Format& format = m_formats[first.Format];
            TextRun run;
            run.X = static_cast<float>(base + line.Items[i].X);
            run.Baseline = baseline;
            run.Width = static_cast<float>(end - line.Items[i].X);
            run.Font = format.Id;
            run.Color = format.Color;
            run.Shaped = shaped;
            // A piece longer than a run holds (a long stretch of blanks) takes several.
            std::string_view rest = text;
            while (!rest.empty()) {
                const std::size_t length = characterBoundary(rest, TextRun::MaxLength);
                page.addRun(run, rest.substr(0, length));
                rest.remove_prefix(length);
            }
            words.breakWord();
            words.add(text);
            i = j;
        }
        words.breakWord();
        s.feedLine(height);
    }

    void layOut(const RichParagraph& paragraph) {
        PrintSurface& s = m_surface;
        if (paragraph.PageBreakBefore)
            s.NewPage();
        cutIntoPieces(paragraph);
        s.moveDown(paragraph.SpaceBefore);
        m_next = 0;
        bool firstLine = true;
        do {
            const double base = s.AreaLeft() + s.IndentLeft();
            const double width = s.AreaRight() - base;
            Line line = fillLine(paragraph, firstLine, width);
            dropTrailingBlanks(line);
            align(line, paragraph, width);
            place(line, base);
            firstLine = false;
        } while (m_next < m_pieces.size());
        s.moveDown(paragraph.SpaceAfter);
    }

    PrintSurface& m_surface;
    double m_defaultTab = 720;
    std::vector<RichCharFormat> m_richFormats;
    std::vector<Format> m_formats;
    std::vector<Piece> m_pieces;
    std::size_t m_next = 0;
};

bool PrintSurface::setTextRTF(std::string_view rtf) {
    if (!requireOpen())
        return false;
    const RtfReadResult result = parseRtf(rtf);
    if (result.Error == RtfError::NotRtf)
        return fail(SurfaceError::InvalidArgument,
                    "the text is not RTF (it does not begin with \"{\\rtf\")");
    // What was read before a limit is laid out; the limit is still an error.
    RichTextLayout(*this).run(result.Text);
    if (!result.ok())
        return fail(SurfaceError::InvalidArgument, describeRtfError(result.Error));
    return true;
}

} // namespace quillon::surface
