#include "surface/RtfWriter.h"

#include "surface/ExportFile_p.h"
#include "surface/ExportTables_p.h"
#include "surface/FontEngine_p.h"
#include "surface/Picture.h"
#include "surface/PrintSurface.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace quillon::surface {
namespace {

// Positions within this distance count as the same (float storage, rounding of sums).
constexpr double Tolerance = 1.0;
// Stands for the page number in a section's text until the section is written.
constexpr char PageNumberMark = '\x01';
// Drawing shapes measure lines in English Metric Units.
constexpr int EmuPerTwip = 635;

void appendInt(std::string& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void appendControl(std::string& out, std::string_view word, long long value) {
    out += word;
    appendInt(out, value);
}

void appendUnicodeUnit(std::string& out, char32_t unit) {
    out += "\\u";
    appendInt(out, unit > 0x7FFF ? static_cast<long long>(unit) - 0x10000 : unit);
    out += '?';
}

// Text as RTF text: backslashes and braces escaped, everything past ASCII as a signed 16-bit
// Unicode escape ("?" for readers without Unicode; the document says \uc1), characters past
// the first plane as surrogate pairs, tabs and line feeds as their control words, other control
// characters dropped.
void appendRtfText(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c >= 0x80 || c == '\\' || c == '{' || c == '}')
                break;
            ++plain;
        }
        out.append(text.data() + i, plain - i);
        i = plain;
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            if (c == '\t')
                out += "\\tab ";
            else if (c == '\n')
                out += "\\line ";
            ++i;
        } else {
            char32_t point = nextCodePoint(text, i);
            if (point > 0xFFFF) {
                point -= 0x10000;
                appendUnicodeUnit(out, 0xD800 + (point >> 10));
                appendUnicodeUnit(out, 0xDC00 + (point & 0x3FF));
            } else {
                appendUnicodeUnit(out, point);
            }
        }
    }
}

std::string_view fontFamily(const std::string& name) {
    const auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    if (has("Courier") || has("Mono") || has("Consol") || has("Lucida Console"))
        return "\\fmodern";
    if (has("Symbol") || has("Wingdings") || has("Webdings"))
        return "\\ftech";
    if (has("Times") || has("Serif") || has("Georgia") || has("Garamond"))
        return "\\froman";
    if (has("Arial") || has("Sans") || has("Helvetica") || has("Tahoma") || has("Verdana"))
        return "\\fswiss";
    return "\\fnil";
}

void appendHex(std::string& out, const QByteArray& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    out.reserve(out.size() + bytes.size() * 2 + bytes.size() / 64 + 1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += Digits[b >> 4];
        out += Digits[b & 0xF];
        if (i % 64 == 63)
            out += '\n';
    }
}

// A \pict group of the image as PNG, drawn width x height twips.
void appendPict(std::string& out, const QImage& image, const QByteArray& png, double width,
                double height) {
    out += "{\\pict\\pngblip";
    appendControl(out, "\\picw", image.width());
    appendControl(out, "\\pich", image.height());
    appendControl(out, "\\picwgoal", std::lround(width));
    appendControl(out, "\\pichgoal", std::lround(height));
    out += '\n';
    appendHex(out, png);
    out += '}';
}

// Drawing shapes take Windows colour values.
std::uint32_t windowsColor(QRgb color) {
    return static_cast<std::uint32_t>(qRed(color)) |
           static_cast<std::uint32_t>(qGreen(color)) << 8 |
           static_cast<std::uint32_t>(qBlue(color)) << 16;
}

bool near(double a, double b) {
    return std::fabs(a - b) <= Tolerance;
}

} // namespace

// Turns pages into RTF. The font and colour tables grow as pages use fonts and colours; head()
// gives them once every page is written.
class RtfWriter::Builder {
public:
    void page(const ExportTables& tables, const Page& page, std::string& out) {
        m_tables = &tables;
        m_page = &page;
        m_out = &out;
        m_geometry = geometryOf(page);
        if (!m_first)
            m_first = m_geometry;

        std::vector<const TextRun*> header;
        std::vector<const TextRun*> footer;
        m_shapes.clear();
        for (const PageItem& item : page.items()) {
            if (const auto* run = std::get_if<TextRun>(&item)) {
                if (run->Role == RunRole::Header)
                    header.push_back(run);
                else if (run->Role == RunRole::Footer)
                    footer.push_back(run);
            } else if (const auto* line = std::get_if<LineItem>(&item)) {
                // Tables draw their own borders.
                if (line->Role != LineRole::TableBorder)
                    m_shapes.push_back(&item);
            } else if (std::holds_alternative<PictureItem>(item)) {
                m_shapes.push_back(&item);
            }
        }
        m_pageStart = out.size();
        m_anchors.clear();
        startPage(sectionText(header, footer));
        for (const PageItem& item : page.items()) {
            if (const auto* run = std::get_if<TextRun>(&item)) {
                if (run->Role == RunRole::Body)
                    (m_row ? m_rowRuns : m_line).push_back(run);
            } else if (const auto* feed = std::get_if<LineFeed>(&item)) {
                if (m_row)
                    tableRow(feed->Top, feed->Advance);
                else
                    paragraph(feed->Top, feed->Advance);
            } else if (const auto* raw = std::get_if<RawChunk>(&item)) {
                finishPendingLine();
                out += page.text(*raw);
            } else if (const auto* row = std::get_if<TableRowMark>(&item)) {
                finishPendingLine();
                m_row = row;
            }
        }
        finishPendingLine();
        placeShapes();
        // Full: a line as tall as its last would not have fitted below.
        m_lastPageFull = m_y + m_lastTextHeight > m_bodyBottom + Tolerance;
    }

    std::string head() const {
        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        const std::vector<std::string> names =
            m_fontNames.empty() ? std::vector<std::string>{"Arial"} : m_fontNames;
        for (std::size_t i = 0; i < names.size(); ++i) {
            appendControl(out, "{\\f", static_cast<long long>(i));
            out += fontFamily(names[i]);
            out += names[i].find("Symbol") != std::string::npos ? "\\fcharset2 " : "\\fcharset0 ";
            std::string name;
            appendRtfText(name, names[i]);
            for (char c : name)
                out += c == ';' ? std::string("\\'3b") : std::string(1, c);
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        for (QRgb color : m_colors) {
            appendControl(out, "\\red", qRed(color));
            appendControl(out, "\\green", qGreen(color));
            appendControl(out, "\\blue", qBlue(color));
            out += ';';
        }
        out += "}\n{\\*\\generator Quillon;}\n";
        const Geometry page = m_first.value_or(Geometry{});
        appendControl(out, "\\paperw", page.Width);
        appendControl(out, "\\paperh", page.Height);
        appendControl(out, "\\margl", page.Left);
        appendControl(out, "\\margr", page.Right);
        appendControl(out, "\\margt", page.Top);
        appendControl(out, "\\margb", page.Bottom);
        if (page.Width > page.Height)
            out += "\\landscape";
        out += "\\viewkind1\n";
        return out;
    }

private:
    struct Geometry {
        long Width = 12240;
        long Height = 15840;
        long Left = 1440;
        long Top = 1440;
        long Right = 1440;
        long Bottom = 1440;
        int Columns = 1;
        long ColumnSpacing = 0;
    };

    // Where shapes can go into a paragraph, and the top of the paragraph's area (its space
    // before included), twips from the page's top.
    struct Anchor {
        std::size_t Offset = 0;
        long Top = 0;
    };

    static Geometry geometryOf(const Page& page) {
        const PageArea& area = page.area();
        return {std::lround(page.width()), std::lround(page.height()),     std::lround(area.Left),
                std::lround(area.Top),     std::lround(area.Right),        std::lround(area.Bottom),
                std::max(1, area.Columns), std::lround(area.ColumnSpacing)};
    }

    // ---- Fonts and colours ------------------------------------------------------------------

    const FontMetrics& metrics(FontId id) const { return m_tables->metrics(id); }

    int fontNumber(const std::string& name) {
        auto [it, added] = m_fontNumbers.try_emplace(name, static_cast<int>(m_fontNames.size()));
        if (added)
            m_fontNames.push_back(name);
        return it->second;
    }

    int colorNumber(QRgb color) {
        color &= 0xFFFFFF;
        auto [it, added] = m_colorNumbers.try_emplace(color, static_cast<int>(m_colors.size()) + 1);
        if (added)
            m_colors.push_back(color);
        return it->second;
    }

    // The character formatting of a run, ending with the blank that ends the last control word.
    const std::string& format(FontId font, QRgb color) {
        const std::uint64_t key = static_cast<std::uint64_t>(font) << 32 | (color & 0xFFFFFF);
        if (key == m_lastFormatKey && m_lastFormat)
            return *m_lastFormat;
        auto [it, added] = m_formats.try_emplace(key);
        if (added) {
            const FontDescription& description = m_tables->description(font);
            std::string& text = it->second;
            appendControl(text, "\\f", fontNumber(description.Name));
            appendControl(text, "\\fs", std::lround(description.Size * 2));
            if (description.Bold)
                text += "\\b";
            if (description.Italic)
                text += "\\i";
            if (description.Underline)
                text += "\\ul";
            appendControl(text, "\\cf", colorNumber(color));
            text += ' ';
        }
        m_lastFormatKey = key;
        m_lastFormat = &it->second;
        return it->second;
    }

    void appendRun(const TextRun& run) {
        std::string& out = *m_out;
        out += '{';
        out += format(run.Font, run.Color);
        appendRtfText(out, m_page->text(run));
        out += '}';
    }

    // ---- Pages, sections, header and footer -------------------------------------------------

    void startPage(std::string section) {
        std::string& out = *m_out;
        if (m_pages == 0 || section != m_section) {
            if (m_pages > 0)
                out += "\\sect";
            const std::string number = std::to_string(m_page->number());
            for (char c : section) {
                if (c == PageNumberMark)
                    out += number;
                else
                    out += c;
            }
        } else if (!m_lastPageFull) {
            // A page the job broke early; a full page flows on by itself, so text a raw chunk
            // added to it moves on instead of leaving a page of its own.
            out += "\\page\n";
        }
        m_section = std::move(section);
        ++m_pages;
        m_y = m_geometry.Top;
        m_column = 1;
        m_bodyBottom = m_geometry.Height - m_geometry.Bottom;
        m_lastTextHeight = 0;
        m_row = nullptr;
    }

    std::string sectionText(const std::vector<const TextRun*>& header,
                            const std::vector<const TextRun*>& footer) {
        const Geometry& g = m_geometry;
        std::string out = "\\sectd\\sbkpage";
        appendControl(out, "\\pgwsxn", g.Width);
        appendControl(out, "\\pghsxn", g.Height);
        appendControl(out, "\\marglsxn", g.Left);
        appendControl(out, "\\margrsxn", g.Right);
        appendControl(out, "\\margtsxn", g.Top);
        appendControl(out, "\\margbsxn", g.Bottom);
        if (g.Width > g.Height)
            out += "\\lndscpsxn";
        if (g.Columns > 1) {
            appendControl(out, "\\cols", g.Columns);
            appendControl(out, "\\colsx", g.ColumnSpacing);
        }
        double headerTop = g.Top / 2.0;
        for (const TextRun* run : header)
            headerTop = std::min(headerTop, run->Baseline - metrics(run->Font).Ascent);
        double footerBottom = g.Height - g.Bottom / 2.0;
        for (const TextRun* run : footer)
            footerBottom = std::max(footerBottom, run->Baseline + metrics(run->Font).Descent);
        appendControl(out, "\\headery", std::max(0L, std::lround(headerTop)));
        appendControl(out, "\\footery", std::max(0L, std::lround(g.Height - footerBottom)));
        out += "\\pgncont\n{\\header";
        band(out, header);
        out += "}\n{\\footer";
        band(out, footer);
        out += "}\n";
        return out;
    }

    // A header or footer line: its parts at the left margin, centred and at the right margin,
    // or at tab stops where they are; the page's number as a page field.
    void band(std::string& out, const std::vector<const TextRun*>& runs) {
        out += "\\pard\\plain";
        if (runs.empty()) {
            out += "\\fs2\\par";
            return;
        }
        const double left = m_geometry.Left;
        const double right = m_geometry.Width - m_geometry.Right;
        std::string text;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const TextRun& run = *runs[i];
            const double end = run.X + run.Width;
            if (i > 0 || !near(run.X, left)) {
                if (near((run.X + end) / 2, (left + right) / 2))
                    appendControl(out, "\\tqc\\tx", std::lround((right - left) / 2));
                else if (near(end, right))
                    appendControl(out, "\\tqr\\tx", std::lround(right - left));
                else
                    appendControl(out, "\\tx", std::lround(run.X - left));
                text += "\\tab ";
            }
            text += '{';
            text += format(run.Font, run.Color);
            appendBandText(text, m_page->text(run));
            text += '}';
        }
        out += ' ';
        out += text;
        out += "\\par";
    }

    // The page's number where the page has it as "Page n", or as a part of its own, becomes a
    // page field: pages that differ only in it then share a section.
    void appendBandText(std::string& out, std::string_view text) const {
        const std::string number = std::to_string(m_page->number());
        const auto isWordByte = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        };
        const auto isPageWord = [&](std::size_t at) {
            return at >= 5 &&
                   (text.substr(at - 5, 5) == "Page " || text.substr(at - 5, 5) == "page ");
        };
        std::size_t done = 0;
        for (std::size_t at = text.find(number); at != std::string_view::npos;
             at = text.find(number, at + 1)) {
            const std::size_t end = at + number.size();
            if ((at > 0 && isWordByte(text[at - 1])) ||
                (end < text.size() && isWordByte(text[end])))
                continue;
            if (!isPageWord(at) && text.find_first_not_of(' ') != at)
                continue;
            appendRtfText(out, text.substr(done, at - done));
            out += "{\\field{\\*\\fldinst PAGE}{\\fldrslt ";
            out += PageNumberMark;
            out += "}}";
            done = end;
        }
        appendRtfText(out, text.substr(done));
    }

    // ---- Drawing shapes ---------------------------------------------------------------------

    // Shapes sit in a paragraph. Lines go into the paragraph at whose height they begin and
    // keep their place relative to it, so they move with the text when a reader's lines come
    // out taller (raw RTF text adds lines the page does not know of); page borders and pictures
    // (watermarks) keep their place on the page, from the page's first paragraph.
    void placeShapes() {
        if (m_shapes.empty())
            return;
        std::string& out = *m_out;
        if (m_anchors.empty()) {
            out += "\\pard\\plain\\sl-1\\slmult0\\fs2 ";
            m_anchors.push_back({out.size(), m_y});
            out += "\\par\n";
        }
        std::vector<std::pair<std::size_t, std::string>> inserts;
        for (const PageItem* item : m_shapes) {
            std::string shape;
            if (const auto* line = std::get_if<LineItem>(item)) {
                const Anchor* anchor = line->Role == LineRole::Drawing && m_geometry.Columns == 1
                                           ? &anchorFor(std::min(line->Y1, line->Y2))
                                           : nullptr;
                lineShape(shape, *line, anchor);
                inserts.emplace_back(anchor ? anchor->Offset : m_anchors.front().Offset,
                                     std::move(shape));
            } else if (const auto* picture = std::get_if<PictureItem>(item)) {
                pictureShape(shape, *picture);
                inserts.emplace_back(m_anchors.front().Offset, std::move(shape));
            }
        }
        std::stable_sort(inserts.begin(), inserts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string page;
        page.reserve(out.size() - m_pageStart + 4096);
        std::size_t done = m_pageStart;
        for (const auto& [offset, shape] : inserts) {
            page.append(out, done, offset - done);
            page += shape;
            done = offset;
        }
        page.append(out, done, std::string::npos);
        out.replace(m_pageStart, std::string::npos, page);
    }

    // The paragraph at or above the height, else the page's first.
    const Anchor& anchorFor(double y) const {
        const Anchor* chosen = &m_anchors.front();
        for (const Anchor& anchor : m_anchors)
            if (anchor.Top <= y + Tolerance)
                chosen = &anchor;
        return *chosen;
    }

    void shapeStart(std::string& out, double left, double top, double right, double bottom,
                    const Anchor* anchor, bool behindText) {
        const double base = anchor ? anchor->Top : 0.0;
        out += "{\\shp{\\*\\shpinst";
        appendControl(out, "\\shpleft", std::lround(left));
        appendControl(out, "\\shptop", std::lround(top - base));
        appendControl(out, "\\shpright", std::lround(right));
        appendControl(out, "\\shpbottom", std::lround(bottom - base));
        out += "\\shpfhdr0\\shpbxpage\\shpbxignore";
        out += anchor ? "\\shpbypara\\shpbyignore" : "\\shpbypage\\shpbyignore";
        out += "\\shpwr3\\shpwrk0";
        out += behindText ? "\\shpfblwtxt1" : "\\shpfblwtxt0";
        appendControl(out, "\\shpz", m_shapeCount++);
        out += '\n';
    }

    static void property(std::string& out, std::string_view name, std::string_view value) {
        out += "{\\sp{\\sn ";
        out += name;
        out += "}{\\sv ";
        out += value;
        out += "}}";
    }

    void lineShape(std::string& out, const LineItem& line, const Anchor* anchor) {
        shapeStart(out, std::min(line.X1, line.X2), std::min(line.Y1, line.Y2),
                   std::max(line.X1, line.X2), std::max(line.Y1, line.Y2), anchor, false);
        property(out, "shapeType", "20");
        property(out, "lineColor", std::to_string(windowsColor(line.Color)));
        property(out, "lineWidth",
                 std::to_string(std::lround(std::max(line.Width, 5.0f) * EmuPerTwip)));
        if ((line.X2 < line.X1) != (line.Y2 < line.Y1))
            property(out, "fFlipV", "1");
        out += "}}";
    }

    void pictureShape(std::string& out, const PictureItem& picture) {
        shapeStart(out, picture.X, picture.Y, picture.X + picture.Width, picture.Y + picture.Height,
                   nullptr, true);
        property(out, "shapeType", "75");
        property(out, "fBehindDocument", "1");
        out += "{\\sp{\\sn pib}{\\sv ";
        const QImage& image = m_tables->image(picture.Image);
        appendPict(out, image, png(picture.Image, image), picture.Width, picture.Height);
        out += "}}}}";
    }

    const QByteArray& png(std::uint32_t number, const QImage& image) {
        auto [it, added] = m_pngs.try_emplace(number);
        if (added)
            it->second = pngBytes(image);
        return it->second;
    }

    // ---- Lines of text ----------------------------------------------------------------------

    double columnWidth() const {
        const Geometry& g = m_geometry;
        return (g.Width - g.Left - g.Right - (g.Columns - 1.0) * g.ColumnSpacing) / g.Columns;
    }
    double columnLeft() const {
        return m_geometry.Left + (m_column - 1) * (columnWidth() + m_geometry.ColumnSpacing);
    }

    // Text placed above the last line, further right, is the next column's.
    void followColumns(long top, const std::vector<const TextRun*>& runs) {
        if (m_geometry.Columns < 2 || m_column >= m_geometry.Columns || top >= m_y - Tolerance)
            return;
        const double nextColumn =
            m_geometry.Left + m_column * (columnWidth() + m_geometry.ColumnSpacing);
        if (!runs.empty() && runs.front()->X < nextColumn - Tolerance)
            return;
        ++m_column;
        *m_out += "\\column ";
        m_y = m_geometry.Top;
    }

    double textHeight(const std::vector<const TextRun*>& runs) {
        double height = 0;
        for (const TextRun* run : runs)
            height = std::max(height, metrics(run->Font).height());
        return height;
    }

    // The height a line takes: as laid out, but a line that ends below the printable area
    // though its text fits ends at the area's bottom, as the page's own layout decided.
    long lineHeight(long top, long bottom, double text) const {
        long height = std::max(1L, bottom - top);
        if (top + height > m_bodyBottom)
            height = std::max({1L, std::lround(text), m_bodyBottom - top});
        return height;
    }

    void paragraph(double top, double advance) {
        std::vector<const TextRun*>& runs = m_line;
        const long lineTop = std::lround(top);
        followColumns(lineTop, runs);
        const double text = textHeight(runs);
        const long at = std::max(lineTop, m_y);
        const long height = lineHeight(lineTop, std::lround(top + advance), text);
        std::string& out = *m_out;
        out += "\\pard\\plain";
        if (at > m_y)
            appendControl(out, "\\sb", at - m_y);
        appendControl(out, "\\sl-", height);
        out += "\\slmult0";
        placeRuns(runs);
        out += "\\par\n";
        m_y = at + height;
        m_lastTextHeight = runs.empty() ? m_lastTextHeight : text;
        runs.clear();
    }

    // Indent from the first run; runs further right start at left tab stops.
    void placeRuns(const std::vector<const TextRun*>& runs) {
        std::string& out = *m_out;
        if (runs.empty()) {
            out += ' ';
            m_anchors.push_back({out.size(), m_y});
            return;
        }
        const double left = columnLeft();
        const double right = left + columnWidth();
        appendControl(out, "\\li", std::lround(runs.front()->X - left));
        double end = runs.front()->X + runs.front()->Width;
        double lineEnd = end;
        std::vector<bool> tabBefore(runs.size(), false);
        for (std::size_t i = 1; i < runs.size(); ++i) {
            const TextRun& run = *runs[i];
            if (run.X > end + Tolerance) {
                tabBefore[i] = true;
                appendControl(out, "\\tx", std::lround(run.X - left));
            }
            end = run.X + run.Width;
            lineEnd = std::max(lineEnd, end);
        }
        // Text reaching the right edge gets room past it, so a reader measuring it a little
        // wider does not wrap it.
        constexpr double Slack = 144;
        if (lineEnd > right - Slack)
            appendControl(out, "\\ri", std::lround(right - lineEnd - Slack));
        out += ' ';
        m_anchors.push_back({out.size(), m_y});
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (tabBefore[i])
                out += "\\tab ";
            appendRun(*runs[i]);
        }
    }

    // Runs written without a line feed after them (the page ended first) make a line of their
    // own, as tall as their text.
    void finishPendingLine() {
        if (m_row) {
            m_line.insert(m_line.end(), m_rowRuns.begin(), m_rowRuns.end());
            m_rowRuns.clear();
            m_row = nullptr;
        }
        if (m_line.empty())
            return;
        double top = m_line.front()->Baseline - metrics(m_line.front()->Font).Ascent;
        double bottom = top;
        for (const TextRun* run : m_line) {
            top = std::min(top, run->Baseline - metrics(run->Font).Ascent);
            bottom = std::max(bottom, run->Baseline + metrics(run->Font).Descent);
        }
        paragraph(top, bottom - top);
    }

    // ---- Tables -----------------------------------------------------------------------------

    void tableRow(double top, double advance) {
        const TableRowMark& row = *m_row;
        std::vector<const TextRun*> runs;
        runs.swap(m_rowRuns);
        m_row = nullptr;
        const std::vector<float>& edges = m_tables->tableColumns(row.Columns);
        std::string& out = *m_out;
        const long rowTop = std::lround(top);
        followColumns(rowTop, runs);
        if (rowTop > m_y) { // room above the row
            appendControl(out, "\\pard\\plain\\fs2\\sl-", rowTop - m_y);
            out += "\\slmult0\\par\n";
            m_y = rowTop;
        }
        const double left = columnLeft();
        const long height = lineHeight(m_y, m_y + std::lround(advance), textHeight(runs));
        // The table's left edge and each cell's text margins, as word processors read them.
        appendControl(out, "\\trowd\\trgaph", std::lround(row.Padding));
        appendControl(out, "\\trpaddl", std::lround(row.Padding));
        appendControl(out, "\\trpaddr", std::lround(row.Padding));
        out += "\\trpaddfl3\\trpaddfr3";
        appendControl(out, "\\trleft", std::lround(row.Left - left));
        appendControl(out, "\\trrh", height);
        for (std::size_t c = 1; c < edges.size(); ++c) {
            const bool first = c == 1;
            const bool last = c + 1 == edges.size();
            cellBorder(row, RowBorderTop, "\\clbrdrt");
            cellBorder(row, RowBorderBottom, "\\clbrdrb");
            cellBorder(row, first ? RowBorderLeft : RowBorderInner, "\\clbrdrl");
            cellBorder(row, last ? RowBorderRight : RowBorderInner, "\\clbrdrr");
            appendControl(out, "\\cellx", std::lround(row.Left + edges[c] - left));
        }
        out += '\n';
        for (std::size_t c = 0; c + 1 < edges.size(); ++c) {
            std::vector<const TextRun*> cell;
            for (const TextRun* run : runs)
                if (cellOf(*run, row, edges) == c)
                    cell.push_back(run);
            tableCell(cell, row.Left + edges[c] + row.Padding,
                      row.Left + edges[c + 1] - row.Padding);
        }
        out += "\\row\n";
        m_y += height;
        m_lastTextHeight = textHeight(runs);
    }

    void cellBorder(const TableRowMark& row, std::uint8_t side, std::string_view control) {
        if (!(row.Borders & side))
            return;
        std::string& out = *m_out;
        out += control;
        appendControl(out, "\\brdrs\\brdrw", std::clamp(std::lround(row.BorderWidth), 1L, 75L));
        appendControl(out, "\\brdrcf", colorNumber(row.BorderColor));
    }

    static std::size_t cellOf(const TextRun& run, const TableRowMark& row,
                              const std::vector<float>& edges) {
        const double x = run.X + run.Width / 2 - row.Left;
        std::size_t c = 0;
        while (c + 2 < edges.size() && x >= edges[c + 1])
            ++c;
        return c;
    }

    // A cell's lines, its alignment read from where its first line sits between the edges.
    void tableCell(const std::vector<const TextRun*>& runs, double textLeft, double textRight) {
        std::string& out = *m_out;
        out += "\\pard\\plain\\intbl";
        if (!runs.empty()) {
            const TextRun& first = *runs.front();
            double end = first.X + first.Width;
            for (const TextRun* run : runs)
                if (run->Baseline == first.Baseline)
                    end = std::max(end, static_cast<double>(run->X + run->Width));
            const double before = first.X - textLeft;
            const double after = textRight - end;
            if (before > Tolerance && near(before, after))
                out += "\\qc";
            else if (before > Tolerance && after <= Tolerance)
                out += "\\qr";
            else if (before > Tolerance)
                appendControl(out, "\\li", std::lround(before));
        }
        out += ' ';
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (i > 0 && runs[i]->Baseline > runs[i - 1]->Baseline + Tolerance)
                out += "\\line ";
            appendRun(*runs[i]);
        }
        out += "\\cell\n";
    }

    const ExportTables* m_tables = nullptr;
    const Page* m_page = nullptr;
    std::string* m_out = nullptr;
    Geometry m_geometry;
    std::optional<Geometry> m_first;

    std::vector<std::string> m_fontNames;
    std::unordered_map<std::string, int> m_fontNumbers;
    std::vector<QRgb> m_colors;
    std::unordered_map<QRgb, int> m_colorNumbers;
    std::unordered_map<std::uint64_t, std::string> m_formats;
    std::uint64_t m_lastFormatKey = 0;
    const std::string* m_lastFormat = nullptr;
    std::unordered_map<std::uint32_t, QByteArray> m_pngs;

    std::string m_section;
    int m_pages = 0;
    int m_shapeCount = 0;
    bool m_lastPageFull = false;

    // The page being written: where the text written so far ends, in twips from the top.
    long m_y = 0;
    long m_bodyBottom = 0;
    int m_column = 1;
    double m_lastTextHeight = 0;
    std::vector<const TextRun*> m_line;
    std::vector<const PageItem*> m_shapes;
    // Where the page's paragraphs begin in the output, and where each paragraph's area starts.
    std::size_t m_pageStart = 0;
    std::vector<Anchor> m_anchors;
    const TableRowMark* m_row = nullptr;
    std::vector<const TextRun*> m_rowRuns;
};

RtfWriter::RtfWriter(std::string path)
    : m_builder(std::make_unique<Builder>())
    , m_file(std::make_unique<AssembledFile>(std::move(path))) {}

RtfWriter::~RtfWriter() = default;

bool RtfWriter::begin() {
    std::string error;
    return m_file->open(&error) || failed(error);
}

bool RtfWriter::writePage(const Document& document, const Page& page) {
    m_buffer.clear();
    m_builder->page(tables(document), page, m_buffer);
    std::string error;
    return m_file->append(m_buffer, &error) || failed(error);
}

bool RtfWriter::finish(const Document&) {
    std::string error;
    return m_file->commit(m_builder->head(), "}\n", &error) || failed(error);
}

void RtfWriter::cancel() {
    m_file->discard();
}

std::string rtfPictureParagraph(const Picture& picture, double indent, Alignment align) {
    if (picture.isNull())
        return {};
    std::string out = "{\\pard\\plain";
    appendControl(out, "\\li", std::lround(indent));
    switch (align) {
    case Alignment::Left:
        out += "\\ql";
        break;
    case Alignment::Centre:
        out += "\\qc";
        break;
    case Alignment::Right:
        out += "\\qr";
        break;
    }
    out += ' ';
    appendPict(out, *picture.image(), pngBytes(*picture.image()), picture.Width(),
               picture.Height());
    out += "\\par}";
    return out;
}

} // namespace quillon::surface
