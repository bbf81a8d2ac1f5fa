/*
 * Turns the sheet, orientation, scale, margins and columns into layout measures, and adds border,
 * header and footer to a page being completed. The setters refuse a bad value before they touch
 * m_setup, and call geometryChanged once sizes or columns have changed. measureArea then writes
 * the results for one column into m_setup.Area. completePage reads the settings as they stand at
 * that moment, so a change made while a page is being filled shows on that page too. Sheet sizes
 * are in twips.
 */
#include "surface/PrintSurface.h"

#include "surface/Colors.h"
#include "surface/FontEngine_p.h"
#include "surface/PaperSizes.h"

#include <algorithm>

// The page set-up: the sheet and its printable area, and what the surface draws on a page as it
// finishes it: border, header and footer.

namespace quillon::surface {
namespace {

// Page borders keep this distance from the printable area.
constexpr double BorderGap = 60;
constexpr double BorderWidth = 15;

// Expands each "%d" to the page number, then splits at the first two bars. "Page %d|Draft|A|B" on
// page 7 gives "Page 7", "Draft" and "A|B"; text without a bar gives one part, even when it is
// empty. Line breaks and tabs become spaces, because a band is drawn as a single line.
std::vector<std::string> splitParts(const std::string& text, int pageNumber) {
    std::string expanded;
    const std::string number = std::to_string(pageNumber);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "%d") == 0) {
            expanded += number;
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n' || text[i] == '\t') {
            expanded += ' ';
        } else {
            expanded += text[i];
        }
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The third part takes the rest, bars included.
    while (parts.size() < 2) {
        const std::size_t bar = expanded.find('|', start);
        if (bar == std::string::npos)
            break;
        parts.push_back(expanded.substr(start, bar - start));
        start = bar + 1;
    }
    parts.push_back(expanded.substr(start));
    return parts;
}

} // namespace

// ---- Sheet and printable area ---------------------------------------------------------------

bool PrintSurface::setPaperSize(int windowsPaperCode) {
    // The custom code brings no size of its own, so the sheet keeps the width and height it has.
    if (windowsPaperCode == PaperCustom) {
        m_setup.PaperSize = PaperCustom;
        return true;
    }
    const std::optional<SheetSize> sheet = paperSizeTwips(windowsPaperCode);
    if (!sheet)
        return fail(SurfaceError::InvalidArgument,
                    "no paper size has the code " + std::to_string(windowsPaperCode));
    m_setup.PaperSize = windowsPaperCode;
    m_setup.SheetWidth = sheet->Width;
    m_setup.SheetHeight = sheet->Height;
    m_setup.geometryChanged();
    return true;
}

// Orientation swaps the sheet's sides here only; m_setup keeps them as they were set. The scale
// works inversely: at 50 percent a 12240 wide sheet gives a page 24480 wide to lay out on. At 100
// percent, with side margins of 1440 and two columns 720 apart, each column is (9360 - 720) / 2 =
// 4320 wide, and column 2 runs from 6480 to 10800. Columns count from 1.
void PrintSurface::measureArea(int column) const {
    const bool landscape = m_setup.SheetOrientation == Orientation::Landscape;
    AreaGeometry& area = m_setup.Area;
    area.PageWidth =
        (landscape ? m_setup.SheetHeight : m_setup.SheetWidth) * 100.0 / m_setup.ScaleOutput;
    area.PageHeight =
        (landscape ? m_setup.SheetWidth : m_setup.SheetHeight) * 100.0 / m_setup.ScaleOutput;
    const double width = area.PageWidth - m_setup.MarginLeft - m_setup.MarginRight;
    area.ColumnWidth = (width - (m_setup.Columns - 1) * m_setup.ColumnSpacing) / m_setup.Columns;
    area.Column = column;
    area.Left = m_setup.MarginLeft + (column - 1) * (area.ColumnWidth + m_setup.ColumnSpacing);
    area.Right = area.Left + area.ColumnWidth;
    area.Bottom = area.PageHeight - m_setup.MarginBottom;
}

bool PrintSurface::setPageSize(double width, double height) {
    if (width <= 0 || height <= 0)
        return fail(SurfaceError::InvalidArgument, "a page needs a positive width and height");
    // The paper code has to change with the sizes, or it would go on naming a sheet of other
    // dimensions.
    m_setup.PaperSize = PaperCustom;
    m_setup.SheetWidth = width;
    m_setup.SheetHeight = height;
    m_setup.geometryChanged();
    return true;
}

// Must agree with Area.Left in measureArea, as drawBorder places the column dividers by it.
double PrintSurface::columnLeft(int column) const {
    return m_setup.MarginLeft + (column - 1) * (columnWidth() + m_setup.ColumnSpacing);
}

bool PrintSurface::setColumns(int columns) {
    if (columns < 1)
        return fail(SurfaceError::InvalidArgument, "a page has at least one column");
    m_setup.Columns = columns;
    keepColumnWithin(columns);
    m_setup.geometryChanged();
    return true;
}

// ---- Border, header and footer --------------------------------------------------------------

void PrintSurface::completePage(Page& page) {
    page.setArea({static_cast<float>(m_setup.MarginLeft), static_cast<float>(m_setup.MarginTop),
                  static_cast<float>(m_setup.MarginRight), static_cast<float>(m_setup.MarginBottom),
                  m_setup.Columns, static_cast<float>(m_setup.ColumnSpacing)});
    drawBorder(page);
    drawHeaderFooter(page);
}

void PrintSurface::drawBand(Page& page, const std::string& text, double top, RunRole role) {
    if (text.empty())
        return;
    const FontDescription description = m_setup.HeaderFont.description();
    const FontMetrics font = fontMetrics(description);
    const FontId id = fontId(description);
    std::vector<std::string> parts = splitParts(text, page.number());
    const double left = m_setup.MarginLeft;
    const double right = page.width() - m_setup.MarginRight;
    // The index decides the place: part 0 at the left margin, 1 centred between the margins, 2
    // ending at the right margin. Blank parts are skipped but still count, so "||Page 3" prints at
    // the right.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].find_first_not_of(' ') == std::string::npos)
            continue;
        // Cut before measuring, so that the width and the position worked out from it belong to
        // the text that is stored.
        parts[i].resize(characterBoundary(parts[i], TextRun::MaxLength));
        bool shaped = false;
        const double width = textWidth(font, parts[i], &shaped);
        const double x = i == 0 ? left : i == 1 ? (left + right - width) / 2 : right - width;
        TextRun run;
        run.X = static_cast<float>(x);
        run.Baseline = static_cast<float>(top + font.Ascent);
        run.Width = static_cast<float>(width);
        run.Font = id;
        run.Color = toRgb(m_setup.HeaderFont.Color);
        run.Role = role;
        run.Shaped = shaped;
        page.addRun(run, parts[i]);
    }
}

// The header is centred in the top margin and the footer in the bottom margin.
void PrintSurface::drawHeaderFooter(Page& page) {
    const double height = fontMetrics(m_setup.HeaderFont.description()).height();
    const double headerTop = std::max(0.0, (m_setup.MarginTop - height) / 2);
    // With a page 15840 high, a margin of 1440 and a font height of 240, the footer starts at
    // 15000, midway in the margin. If the margin is lower than the text, the second value wins and
    // keeps the footer's lower edge on the page.
    const double footerTop =
        std::min(page.height() - (m_setup.MarginBottom + height) / 2, page.height() - height);
    drawBand(page, m_setup.Header, headerTop, RunRole::Header);
    drawBand(page, m_setup.Footer, footerTop, RunRole::Footer);
}

// The values stand for top, bottom, sides and dividers, in that order. Box leaves out the
// dividers; All has them too.
BorderParts borderParts(BorderStyle style) {
    switch (style) {
    case BorderStyle::None:
        return {};
    case BorderStyle::Bottom:
        return {false, true, false, false};
    case BorderStyle::Top:
        return {true, false, false, false};
    case BorderStyle::TopAndBottom:
        return {true, true, false, false};
    case BorderStyle::Box:
        return {true, true, true, false};
    case BorderStyle::Columns:
        return {false, false, false, true};
    case BorderStyle::ColumnsTopAndBottom:
        return {true, true, false, true};
    case BorderStyle::All:
        return {true, true, true, true};
    }
    return {};
}

void PrintSurface::drawBorder(Page& page) {
    // A margin narrower than the gap would put the line off the sheet, so each edge stops at the
    // page's own.
    const double left = std::max(0.0, m_setup.MarginLeft - BorderGap);
    const double right = std::min(page.width(), page.width() - m_setup.MarginRight + BorderGap);
    const double top = std::max(0.0, m_setup.MarginTop - BorderGap);
    const double bottom = std::min(page.height(), page.height() - m_setup.MarginBottom + BorderGap);
    const QRgb black = qRgb(0, 0, 0);
    const auto horizontal = [&](double y) {
        addLine(page, left, y, right, y, BorderWidth, black, LineRole::PageBorder);
    };
    const auto vertical = [&](double x) {
        addLine(page, x, top, x, bottom, BorderWidth, black, LineRole::PageBorder);
    };
    const auto columns = [&] {
        // Dividers start at column 2 and stand in the middle of the spacing before it: a column at
        // 6480 with spacing 720 gets its line at 6120.
        for (int column = 2; column <= m_setup.Columns; ++column)
            vertical(columnLeft(column) - m_setup.ColumnSpacing / 2);
    };
    const BorderParts parts = borderParts(m_setup.Border);
    if (parts.Top)
        horizontal(top);
    if (parts.Bottom)
        horizontal(bottom);
    if (parts.Sides) {
        vertical(left);
        vertical(right);
    }
    if (parts.Dividers)
        columns();
}

} // namespace quillon::surface
