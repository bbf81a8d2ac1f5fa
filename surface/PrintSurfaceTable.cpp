/*
 * Turns separator-delimited text into a table draft, lets its cells be changed, and places it on
 * the page when it is closed. OpenTable makes the draft, FillTable parses the column formats,
 * header and body into it, TableCellSetting edits it, and CloseTable has TablePlacement measure
 * all rows and then place them one by one. Row 0 of a filled draft is kept for the header even
 * when there is none, so body rows count from 1. Wrapped lines are views into the draft's cell
 * texts, so the draft must stay alive and unchanged until layout has ended.
 */
#include "surface/PrintSurface.h"

#include "platform/TextRoutines.h"
#include "surface/Colors.h"
#include "surface/FontEngine_p.h"
#include "surface/TableLayout_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>

namespace quillon::surface {
namespace {

// Room between a cell's text and its column's edges.
constexpr double CellPadding = 40;
constexpr double TableLineWidth = 10;
// Slack for comparing positions with the area's edges: a row that fills the area exactly must not
// be pushed on by rounding in the summed heights.
constexpr double Tolerance = 0.5;

// The pieces are views, so the text must outlive them. There is one piece more than there are
// separators: "a||b" split at '|' gives "a", "" and "b", and an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

} // namespace

// A text gives the number it starts with, so "12pt" is 12, and 0 if it starts with none.
double TableValue::number() const {
    if (const bool* flag = std::get_if<bool>(&m_value))
        return *flag ? 1 : 0;
    if (const double* value = std::get_if<double>(&m_value))
        return *value;
    return std::strtod(std::get<std::string>(m_value).c_str(), nullptr);
}

std::string TableValue::text() const {
    if (const std::string* text = std::get_if<std::string>(&m_value))
        return *text;
    const double value = number();
    // Whole numbers are written without decimals: 12.0 becomes "12", while 2.5 becomes "2.500000".
    // The bound keeps the cast within the range of long long; infinity fails it, and NaN already
    // fails the first test.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return std::to_string(value);
}

std::vector<std::vector<std::string>> splitTableRows(std::string_view text, char columnSeparator,
                                                     char rowSeparator) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string_view> lines = split(text, rowSeparator);
    // A row separator at the very end closes the last row instead of opening an empty one. This
    // also makes an empty text give no rows, which is how FillTable tells that there is no header.
    // Only one empty row is dropped, so blank rows before it stay.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (std::string_view line : lines) {
        if (!line.empty() && line.front() == '\n')
            line.remove_prefix(1); // a CR LF row separator
        std::vector<std::string>& row = rows.emplace_back();
        for (std::string_view cell : split(line, columnSeparator))
            row.emplace_back(cell);
    }
    return rows;
}

// Only the first row of the formats is read. An entry is a run of flag characters and then a
// width; entries without a positive width share equally what the others leave. With 10000
// available, "2000;>;^" split at ';' gives 2000, 4000 and 4000.
std::vector<TableColumn> parseTableFormats(std::string_view formats, char columnSeparator,
                                           char rowSeparator, double availableWidth) {
    const std::size_t end = formats.find(rowSeparator);
    std::vector<TableColumn> columns;
    int unsized = 0;
    double sized = 0;
    for (std::string_view entry : split(formats.substr(0, end), columnSeparator)) {
        entry = platform::trim(entry, platform::Whitespace);
        TableColumn column;
        // The last alignment flag wins, so ">^" centres; the other characters are skipped without
        // effect. Signs go too, so "-500" is read as the width 500.
        while (!entry.empty() &&
               std::string_view("<>^=+-*~!|").find(entry.front()) != std::string_view::npos) {
            if (entry.front() == '>')
                column.Align = Alignment::Right;
            else if (entry.front() == '^')
                column.Align = Alignment::Centre;
            else if (entry.front() == '<')
                column.Align = Alignment::Left;
            entry.remove_prefix(1);
        }
        // A second trim, as blanks may follow the flags ("> 1500") and from_chars does not skip
        // leading blanks.
        entry = platform::trim(entry, platform::Whitespace);
        double width = 0;
        const auto [next, error] =
            std::from_chars(entry.data(), entry.data() + entry.size(), width);
        (void)next;
        // Text after the number is ignored. Zero marks the column as unsized until the last loop
        // fills it in.
        column.Width = error == std::errc() && width > 0 ? width : 0;
        if (column.Width > 0)
            sized += column.Width;
        else
            ++unsized;
        columns.push_back(column);
    }
    // Empty formats still split into one empty entry, which would become a column of the full
    // width. Clearing it lets FillTable refuse the table.
    if (columns.size() == 1 && formats.substr(0, end).empty())
        columns.clear();
    // The division is safe from zero because a column without a width was counted in unsized. If
    // the sized columns already exceed the available width, the unsized ones get 0 and the sized
    // ones are not shrunk.
    for (TableColumn& column : columns)
        if (column.Width <= 0)
            column.Width = std::max(0.0, availableWidth - sized) / unsized;
    return columns;
}

namespace {

// Whether every glyph of the text comes straight from the face's table with an advance of its
// own: then the width of each prefix is the sum textWidth makes of it, and one pass over a line
// finds where it breaks.
bool measuresGlyphByGlyph(const FontMetrics& font, std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        const FontFace::Glyph& g = byte < 0x80 ? font.Face->glyph(text[pos++])
                                               : font.Face->glyph(nextCodePoint(text, pos));
        // The advance must not be negative, as findLineBreak stops at the first prefix that is too
        // wide and relies on longer ones not being narrower.
        if (!g.Direct || g.Advance < 0)
            return false;
    }
    return true;
}

struct LineBreak {
    bool Fits = false;                        // the whole text fits the width
    // This is the offset of the blank itself: 0 if the text starts with one, npos if no prefix
    // before a blank fits. It counts only when Fits is false.
    std::size_t Cut = std::string_view::npos; // the last blank before which the text fits
};

// The same sums as textWidth, taken at each blank: a long cell of page numbers is measured once
// instead of once for every line it wraps into.
LineBreak findLineBreak(const FontMetrics& font, std::string_view text, double width) {
    LineBreak found;
    double em = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte == ' ') {
            // The test comes before the blank's own advance is added, so a blank takes no room on
            // the line it ends. With words 40, 50 and 30 wide, blanks of 5 and a width of 100, the
            // second blank is reached at 95 and becomes the cut; the whole text is 130.
            if (em * font.Size > width)
                return found;
            found.Cut = pos;
        }
        em += (byte < 0x80 ? font.Face->glyph(text[pos++])
                           : font.Face->glyph(nextCodePoint(text, pos)))
                  .Advance;
    }
    found.Fits = !(em * font.Size > width);
    return found;
}

// As findLineBreak, measuring every prefix that ends at a blank.
LineBreak measureLineBreak(const FontMetrics& font, std::string_view text, double width) {
    LineBreak found;
    found.Fits = !(textWidth(font, text) > width);
    if (found.Fits)
        return found;
    // Each prefix is measured afresh, because here its width need not be the sum of its glyphs'
    // advances.
    for (std::size_t blank = text.find(' '); blank != std::string_view::npos;
         blank = text.find(' ', blank + 1)) {
        if (textWidth(font, text.substr(0, blank)) > width)
            break;
        found.Cut = blank;
    }
    return found;
}

} // namespace

// The lines are views into the text and are valid only as long as it is.
std::vector<std::string_view> wrapCellText(const FontMetrics& font, std::string_view text,
                                           double width) {
    std::vector<std::string_view> lines;
    wrapCellText(font, text, width, lines);
    return lines;
}

// Appends to the lines without clearing them. At least one line is added even for an empty text,
// so an empty cell is still one line high. A line feed forces a break, and each part between line
// feeds is wrapped by itself.
void wrapCellText(const FontMetrics& font, std::string_view text, double width,
                  std::vector<std::string_view>& lines) {
    // Decided once for the whole cell: a single glyph that fails the test sends all its lines
    // through the slower measuring.
    const bool glyphByGlyph = measuresGlyphByGlyph(font, text);
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view rest =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        while (!rest.empty()) {
            // The longest prefix ending before a blank that fits; else as many characters as fit.
            const LineBreak found = glyphByGlyph ? findLineBreak(font, rest, width)
                                                 : measureLineBreak(font, rest, width);
            if (found.Fits)
                break;
            std::size_t cut = found.Cut;
            // The blank at the cut is dropped, neither ending this line nor starting the next.
            std::size_t next = cut == std::string_view::npos ? 0 : cut + 1;
            // A cut at 0 would give an empty line, so a leading blank is handled like a text
            // without a usable blank: it is broken between characters.
            if (cut == std::string_view::npos || cut == 0) {
                cut = 0;
                for (std::size_t pos = 0; pos < rest.size();) {
                    std::size_t after = pos;
                    nextCodePoint(rest, after);
                    // The first character is taken even if it is wider than the column. Without
                    // that, the cut would stay at 0 and the outer loop would never end.
                    if (cut > 0 && textWidth(font, rest.substr(0, after)) > width)
                        break;
                    cut = after;
                    pos = after;
                }
                // No blank was used up here, so the next line starts with the character right
                // after the cut.
                next = cut;
            }
            lines.push_back(rest.substr(0, cut));
            rest.remove_prefix(next);
        }
        lines.push_back(rest);
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

// The size is counted in bytes. FillTable reads both characters without a check, so the setting
// must hold exactly two; were they equal, splitting into rows would leave no separator to divide
// the cells.
bool PrintSurface::setTableSeparators(const std::string& separators) {
    if (separators.size() != 2 || separators[0] == separators[1])
        return fail(SurfaceError::InvalidArgument,
                    "table separators are two different characters: column, then row");
    m_tables.Separators = separators;
    return true;
}

// A draft that is already open is replaced and its contents are lost.
bool PrintSurface::OpenTable() {
    if (!requireOpen())
        return false;
    m_tables.Draft = std::make_unique<TableDraft>();
    return true;
}

// Filling the same draft again replaces its columns and rows, and with them the settings made on
// single cells. The indent and the settings for keeping together and repeating the header stay.
bool PrintSurface::FillTable(std::string_view formats, std::string_view header,
                             std::string_view body) {
    if (!requireOpen())
        return false;
    if (!m_tables.Draft)
        return fail(SurfaceError::InvalidArgument, "FillTable needs an open table");
    const char columnSeparator = m_tables.Separators[0];
    const char rowSeparator = m_tables.Separators[1];
    TableDraft& table = *m_tables.Draft;
    table.Columns =
        parseTableFormats(formats, columnSeparator, rowSeparator, AreaRight() - AreaLeft());
    if (table.Columns.empty())
        return fail(SurfaceError::InvalidArgument, "a table needs at least one column format");
    // Makes every row exactly as wide as the column list, which the later indexing by column
    // depends on. With three columns, "a" and "b" get an empty third cell, and a fourth text is
    // dropped. Cells start with the surface's font and their column's alignment.
    const auto makeRow = [&](std::vector<std::string>&& texts) {
        std::vector<TableCell> row;
        row.reserve(table.Columns.size());
        for (std::size_t c = 0; c < table.Columns.size(); ++c)
            row.push_back(TableCell{c < texts.size() ? std::move(texts[c]) : std::string(),
                                    Font(),
                                    table.Columns[c].Align,
                                    {},
                                    false});
        return row;
    };
    auto headerRows = splitTableRows(header, columnSeparator, rowSeparator);
    auto bodyRows = splitTableRows(body, columnSeparator, rowSeparator);
    table.HasHeader = !headerRows.empty();
    table.Rows.clear();
    table.Rows.reserve(bodyRows.size() + 1);
    // Only the first header row is used. Without a header an empty row goes in, so that body row r
    // is at index r either way.
    table.Rows.push_back(
        makeRow(table.HasHeader ? std::move(headerRows.front()) : std::vector<std::string>{}));
    for (auto& texts : bodyRows)
        table.Rows.push_back(makeRow(std::move(texts)));
    table.Filled = true;
    return true;
}

// Counts body rows only, hence the one taken off for row 0. A table not yet filled has none.
int PrintSurface::TableRows() const {
    const TableDraft* table = m_tables.Draft.get();
    return table && table->Filled ? static_cast<int>(table->Rows.size()) - 1 : 0;
}

int PrintSurface::TableColumns() const {
    const TableDraft* table = m_tables.Draft.get();
    return table && table->Filled ? static_cast<int>(table->Columns.size()) : 0;
}

// Settings of the whole table are applied first and return without looking at the range. For the
// rest, row 0 is the header and columns count from 1.
bool PrintSurface::TableCellSetting(TableSetting setting, int row1, int col1, int row2, int col2,
                                    const TableValue& value) {
    if (!requireOpen())
        return false;
    if (!m_tables.Draft || !m_tables.Draft->Filled)
        return fail(SurfaceError::InvalidArgument, "TableCellSetting needs a filled table");
    TableDraft& table = *m_tables.Draft;
    switch (setting) {
    case TableSetting::Indent:
        table.Indent = value.number();
        return true;
    case TableSetting::KeepTogether:
        table.KeepTogether = value.flag();
        return true;
    case TableSetting::RepeatHeader:
        table.RepeatHeader = value.flag();
        return true;
    case TableSetting::Text:
    case TableSetting::FontName:
    case TableSetting::FontSize:
    case TableSetting::FontBold:
    case TableSetting::FontItalic:
    case TableSetting::FontUnderline:
    case TableSetting::TextColor:
    case TableSetting::Align:
    case TableSetting::LinkDestination:
    case TableSetting::LinkPageNumbers:
        break;
    }
    const int lastRow = TableRows();
    const int lastColumn = TableColumns();
    // A negative first row becomes the header row, and an end before the start selects the first
    // row alone. In a table of 5 rows, 1 to 99 means 1 to 5, and 2 to 0 means just 2.
    const int firstRow = std::max(0, row1);
    const int endRow = std::min(std::max(row1, row2), lastRow);
    // A first column of 0 or less selects all columns, whatever the second one is.
    const int firstColumn = col1 <= 0 ? 1 : col1;
    const int endColumn = col1 <= 0 ? lastColumn : std::min(std::max(col1, col2), lastColumn);
    if (firstRow > endRow || firstColumn > endColumn)
        return fail(SurfaceError::InvalidArgument, "no table cell in that range");
    // Checked before the loop, so a refused size leaves all cells unchanged. Written as a
    // negation, it refuses NaN as well.
    if (setting == TableSetting::FontSize && !(value.number() > 0))
        return fail(SurfaceError::InvalidArgument, "a font size must be positive");
    for (int r = firstRow; r <= endRow; ++r) {
        for (int c = firstColumn; c <= endColumn; ++c) {
            TableCell& cell = table.Rows[r][c - 1];
            switch (setting) {
            case TableSetting::Text:
                cell.Text = value.text();
                break;
            case TableSetting::FontName:
                cell.Font.Name = value.text();
                break;
            case TableSetting::FontSize:
                cell.Font.Size = value.number();
                break;
            case TableSetting::FontBold:
                cell.Font.Bold = value.flag();
                break;
            case TableSetting::FontItalic:
                cell.Font.Italic = value.flag();
                break;
            case TableSetting::FontUnderline:
                cell.Font.Underline = value.flag();
                break;
            case TableSetting::TextColor:
                cell.Font.Color = static_cast<std::uint32_t>(value.number());
                break;
            case TableSetting::Align:
                // Numbers outside 0 to 2 are moved to the nearer end, so the cast gets no other
                // value.
                cell.Align =
                    static_cast<Alignment>(std::clamp(static_cast<int>(value.number()), 0, 2));
                break;
            case TableSetting::LinkDestination:
                cell.LinkDestination = value.text();
                break;
            case TableSetting::LinkPageNumbers:
                cell.LinkPageNumbers = value.flag();
                break;
            // These returned before the range was worked out and cannot arrive here.
            case TableSetting::Indent:
            case TableSetting::KeepTogether:
            case TableSetting::RepeatHeader:
                break;
            }
        }
    }
    return true;
}

void PrintSurface::discardTable() {
    m_tables.Draft.reset();
}

// A table that was never filled closes successfully and places nothing. The draft is released only
// after layout, which reads its cells.
bool PrintSurface::CloseTable() {
    if (!requireOpen())
        return false;
    if (!m_tables.Draft)
        return fail(SurfaceError::InvalidArgument, "CloseTable needs an open table");
    if (m_tables.Draft->Filled)
        layOutTable();
    m_tables.Draft.reset();
    return true;
}

// Lays a filled table out from the writing position: rows go down the column; a row that does
// not fit starts the next column or page, where the header row is repeated. Borders are drawn
// around each part of the table.
class TablePlacement {
public:
    TablePlacement(PrintSurface& surface, const TableDraft& table)
        : m_surface(surface)
        , m_table(table)
        , m_rowGap(surface.SpaceAfter()) {}

    // A segment is the part of the table that lies in one column. Measuring comes first because
    // the decisions to break need the row heights, and a segment must be closed before its column
    // is left.
    void run() {
        measure();
        m_segmentTop = m_surface.CurrentY();
        // Moves the table only if that helps: one taller than a whole column is split where it
        // stands. No row is placed yet, so there is no segment to close.
        if (m_table.KeepTogether && !fits(totalHeight()) && !atTop() &&
            totalHeight() <= m_surface.AreaBottom() - m_surface.AreaTop())
            breakColumn();
        if (m_table.HasHeader) {
            // Keeps a header from standing alone at the foot of a column. With 600 left, a header
            // of 350 including its gap and a first row of 300 move on together.
            if (m_rows.size() > 1 && !fits(headerHeight() + m_rows[1].Height) && !atTop())
                breakColumn();
            placeRow(0);
        }
        int bodyRowsInSegment = 0;
        for (std::size_t r = 1; r < m_rows.size(); ++r) {
            const bool segmentEmpty = m_rowTops.empty();
            // A break needs a body row in this segment, or an empty segment below the column's
            // top. A row taller than a column therefore causes at most one break and is then
            // placed even though it overflows; otherwise it would leave empty columns or lone
            // headers behind.
            if (!fits(m_rows[r].Height) && (bodyRowsInSegment > 0 || (segmentEmpty && !atTop()))) {
                // Borders and row marks belong to the page being left, so they are finished before
                // the current page and position change.
                closeSegment();
                breakColumn();
                bodyRowsInSegment = 0;
                if (m_table.HasHeader && m_table.RepeatHeader)
                    placeRow(0);
            }
            placeRow(r);
            ++bodyRowsInSegment;
        }
        closeSegment();
    }

private:
    // A cell after measuring. Its lines are the LineCount entries of m_lines from FirstLine on.
    struct Cell {
        FontMetrics Font;
        FontId Id = 0;
        QRgb Color = 0;
        Alignment Align = Alignment::Left;
        std::size_t FirstLine = 0; // into m_lines
        std::size_t LineCount = 0;
        std::uint32_t LinkTarget = PageLink::NoDestination;
        bool LinkPageNumbers = false;
    };
    struct Row {
        std::vector<Cell> Cells;
        // The height of the tallest cell, without the gap that follows the row.
        double Height = 0;
    };

    void measure() {
        // One edge more than there are columns: widths of 2000, 4000 and 4000 give 0, 2000, 6000
        // and 10000. Column c lies between edges c and c + 1.
        m_edges.push_back(0);
        for (const TableColumn& column : m_table.Columns)
            m_edges.push_back(m_edges.back() + column.Width);
        // Registered once for the table; each row mark refers to the columns by this id.
        m_columnsId = m_surface.m_document->addTableColumns(
            std::vector<float>(m_edges.begin(), m_edges.end()));
        m_rows.resize(m_table.Rows.size());
        // Cells mostly share a font: each is looked up when it differs from the cell's before.
        const FontSettings* lastFont = nullptr;
        FontMetrics lastMetrics;
        FontId lastId = 0;
        for (std::size_t r = 0; r < m_table.Rows.size(); ++r) {
            m_rows[r].Cells.reserve(m_table.Columns.size());
            for (std::size_t c = 0; c < m_table.Columns.size(); ++c) {
                const TableCell& cell = m_table.Rows[r][c];
                Cell& out = m_rows[r].Cells.emplace_back();
                if (!lastFont || !(cell.Font == *lastFont)) {
                    const FontDescription font = cell.Font.description();
                    lastMetrics = m_surface.fontMetrics(font);
                    lastId = m_surface.fontId(font);
                    lastFont = &cell.Font;
                }
                out.Font = lastMetrics;
                out.Id = lastId;
                out.Color = toRgb(cell.Font.Color);
                out.Align = cell.Align;
                if (!cell.LinkDestination.empty())
                    out.LinkTarget = m_surface.m_document->destination(cell.LinkDestination);
                out.LinkPageNumbers = cell.LinkPageNumbers;
                // Padding is taken off both sides, so a column of 2000 leaves 1920 for text. In
                // one too narrow for its padding the width is raised to 1, and wrapping still puts
                // at least one character on a line.
                const double width = m_table.Columns[c].Width - 2 * CellPadding;
                m_cellLines.clear();
                wrapCellText(out.Font, cell.Text, std::max(1.0, width), m_cellLines);
                out.FirstLine = m_lines.size();
                out.LineCount = m_cellLines.size();
                m_lines.insert(m_lines.end(), m_cellLines.begin(), m_cellLines.end());
                // Each cell counts with its own font: three lines of 240 beside one of 300 make
                // the row 720 high.
                m_rows[r].Height = std::max(m_rows[r].Height, out.LineCount * out.Font.height());
            }
        }
    }

    // Zero without a header, although row 0 exists, because run() does not place it then.
    double headerHeight() const { return m_table.HasHeader ? m_rows[0].Height + m_rowGap : 0; }
    double totalHeight() const {
        double total = headerHeight();
        for (std::size_t r = 1; r < m_rows.size(); ++r)
            total += m_rows[r].Height + m_rowGap;
        return total;
    }
    double left() const { return m_surface.AreaLeft() + m_table.Indent; }
    // Callers pass a body row's height without its gap, so the gap after the last row may hang
    // over the bottom edge.
    bool fits(double height) const {
        return m_surface.CurrentY() + height <= m_surface.AreaBottom() + Tolerance;
    }
    // A break from here would only leave an empty column behind.
    bool atTop() const { return m_surface.CurrentY() <= m_surface.AreaTop() + Tolerance; }

    void breakColumn() {
        m_surface.NewColumn();
        m_segmentTop = m_surface.CurrentY();
    }

    // Does nothing for an empty segment. The lower border goes above the gap that placeRow left
    // after the last row.
    void closeSegment() {
        if (!m_rowTops.empty())
            m_surface.drawTableBorders(m_edges, left(), m_segmentTop,
                                       m_surface.CurrentY() - m_rowGap, m_rowTops);
        // The rows' marks learn the lines along them, for outputs that draw tables themselves.
        auto& items = m_surface.currentPage().items();
        for (std::size_t i = 0; i < m_rowMarks.size(); ++i) {
            auto& mark = std::get<TableRowMark>(items[m_rowMarks[i]]);
            // First and last are meant within the segment, so each part of a split table gets its
            // own top and bottom border.
            mark.Borders = PrintSurface::tableRowBorders(m_surface.TableBorders(), i == 0,
                                                         i + 1 == m_rowMarks.size());
            mark.BorderWidth = static_cast<float>(TableLineWidth);
            mark.BorderColor = toRgb(m_surface.PenColor());
        }
        m_rowTops.clear();
        m_rowMarks.clear();
    }

    void placeRow(std::size_t r) {
        const double top = m_surface.CurrentY();
        m_rowTops.push_back(top);
        m_surface.placeDestinations(top);
        Page& page = m_surface.currentPage();
        // Taken before the mark is added, so it is the mark's own index; closeSegment uses it to
        // find the mark again after text has been added behind it.
        m_rowMarks.push_back(page.items().size());
        page.add(
            TableRowMark{static_cast<float>(left()), static_cast<float>(CellPadding), m_columnsId});
        for (std::size_t c = 0; c < m_rows[r].Cells.size(); ++c)
            placeCell(page, m_rows[r].Cells[c], left() + m_edges[c] + CellPadding,
                      left() + m_edges[c + 1] - CellPadding, top);
        // Moves the position last, after all cells have been placed from the same top.
        m_surface.feedLine(m_rows[r].Height + m_rowGap);
    }

    void placeCell(Page& page, const Cell& cell, double cellLeft, double cellRight, double top) {
        WordIndexFeed& words = m_surface.m_document->words();
        for (std::size_t i = 0; i < cell.LineCount; ++i) {
            std::string_view line = m_lines[cell.FirstLine + i];
            line =
                line.substr(0, characterBoundary(line, TextRun::MaxLength)); // wider than a sheet
            // An empty line gets no run but still takes up its height below.
            if (!line.empty()) {
                TextRun run;
                bool shaped = false;
                const double width = textWidth(cell.Font, line, &shaped);
                const double x = cell.Align == Alignment::Right ? cellRight - width
                                 : cell.Align == Alignment::Centre
                                     ? (cellLeft + cellRight - width) / 2
                                     : cellLeft;
                run.X = static_cast<float>(x);
                run.Baseline = static_cast<float>(top + cell.Font.Ascent);
                run.Width = static_cast<float>(width);
                run.Font = cell.Id;
                run.Color = cell.Color;
                run.Shaped = shaped;
                page.addRun(run, line);
                addLinks(page, cell, line, x, top, width);
                // Breaks on both sides keep the line's words apart from those of the line or cell
                // before and after.
                words.breakWord();
                words.add(line);
                words.breakWord();
            }
            top += cell.Font.height();
        }
    }

    // A cell's line leads to the cell's destination as a whole, or each number in it to that
    // page.
    void addLinks(Page& page, const Cell& cell, std::string_view line, double x, double top,
                  double width) {
        const double height = cell.Font.height();
        // The two kinds of link do not exclude each other: a cell with both gets the area of the
        // whole line first, then one for each number.
        if (cell.LinkTarget != PageLink::NoDestination)
            m_surface.addLinkArea(page, PageLink{static_cast<float>(x), static_cast<float>(top),
                                                 static_cast<float>(width),
                                                 static_cast<float>(height), cell.LinkTarget, 0});
        if (!cell.LinkPageNumbers)
            return;
        std::size_t measured = 0; // the line's width is known up to here
        for (std::size_t at = 0; at < line.size();) {
            if (line[at] < '0' || line[at] > '9') {
                ++at;
                continue;
            }
            std::size_t end = at;
            int number = 0;
            // Stopping at a million keeps the value at 9999999 or less, so a long run of digits
            // cannot overflow the int.
            for (; end < line.size() && line[end] >= '0' && line[end] <= '9' && number < 1000000;
                 ++end)
                number = number * 10 + (line[end] - '0');
            // Only the text since the last number is measured and added. In "3, 12" the second
            // area starts after the widths of "3" and ", ".
            x += textWidth(cell.Font, line.substr(measured, at - measured));
            const double start = x;
            const double digits = textWidth(cell.Font, line.substr(at, end - at));
            x += digits;
            measured = end;
            m_surface.addLinkArea(page,
                                  PageLink{static_cast<float>(start), static_cast<float>(top),
                                           static_cast<float>(digits), static_cast<float>(height),
                                           PageLink::NoDestination, number});
            at = end;
        }
    }

    PrintSurface& m_surface;
    const TableDraft& m_table;
    const double m_rowGap;
    std::vector<Row> m_rows;
    // The lines of every cell, cell after cell: in blocks, as a long table's lines would
    // make a large block of fresh memory to fault in.
    std::deque<std::string_view> m_lines;
    std::vector<std::string_view> m_cellLines; // the cell being measured
    std::vector<double> m_edges;               // column edges from the table's left
    std::uint32_t m_columnsId = 0;
    // Indices rather than pointers, which would not survive the growth of the page's items.
    std::vector<std::size_t> m_rowMarks; // the segment's rows' marks among the page's items
    // The tops of the rows in the current segment; empty means that nothing has been placed in it
    // yet, which run() relies on.
    std::vector<double> m_rowTops;
    double m_segmentTop = 0;
};

// The open line is finished before the table reads its starting position, and a new one starts
// below the table.
void PrintSurface::layOutTable() {
    finishOpenLine();
    TablePlacement(*this, *m_tables.Draft).run();
    startLineHere();
}

// The share of the table's borders that falls to one row, as bits. Top and bottom go only to the
// segment's first and last row, except where the style also divides the rows.
std::uint8_t PrintSurface::tableRowBorders(BorderStyle style, bool firstRow, bool lastRow) {
    const std::uint8_t top = firstRow ? RowBorderTop : 0;
    const std::uint8_t bottom = lastRow ? RowBorderBottom : 0;
    switch (style) {
    case BorderStyle::None:
        return 0;
    case BorderStyle::Bottom:
        return bottom;
    case BorderStyle::Top:
        return top;
    case BorderStyle::TopAndBottom:
        return top | bottom;
    case BorderStyle::Box:
        return top | bottom | RowBorderLeft | RowBorderRight;
    case BorderStyle::Columns:
        return RowBorderInner;
    case BorderStyle::ColumnsTopAndBottom:
        return top | bottom | RowBorderInner;
    // Each row has a top line, but only the last has a bottom one, so a line between two rows is
    // not given twice: three rows make four lines.
    case BorderStyle::All:
        return RowBorderTop | bottom | RowBorderLeft | RowBorderRight | RowBorderInner;
    }
    return 0;
}

// Draws the borders of one segment. The edges count from the table's left and must not be empty;
// the row tops are used only when rows are divided.
void PrintSurface::drawTableBorders(const std::vector<double>& edges, double left, double top,
                                    double bottom, const std::vector<double>& rowTops) {
    Page& page = currentPage();
    const QRgb color = toRgb(PenColor());
    const double right = left + edges.back();
    const auto horizontal = [&](double y) {
        addLine(page, left, y, right, y, TableLineWidth, color, LineRole::TableBorder);
    };
    const auto vertical = [&](double x) {
        addLine(page, x, top, x, bottom, TableLineWidth, color, LineRole::TableBorder);
    };
    const auto inner = [&] {
        // Leaves out the first and last edge, which are the table's sides: four edges give two
        // dividers.
        for (std::size_t c = 1; c + 1 < edges.size(); ++c)
            vertical(left + edges[c]);
    };
    const BorderParts parts = borderParts(m_tables.Borders);
    if (parts.Top)
        horizontal(top);
    if (parts.Bottom)
        horizontal(bottom);
    if (parts.Sides) {
        vertical(left);
        vertical(right);
    }
    if (parts.Dividers)
        inner();
    // Every line of the grid: the rows are divided too.
    if (m_tables.Borders == BorderStyle::All) {
        // Starts at the second row, as the first row's top is the upper border drawn above.
        for (std::size_t r = 1; r < rowTops.size(); ++r)
            horizontal(rowTops[r]);
    }
}

} // namespace quillon::surface
