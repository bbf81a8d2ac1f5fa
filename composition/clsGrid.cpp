#include "composition/clsGrid.h"

#include "composition/basFonts.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "surface/PrintSurface.h"

#include <charconv>
#include <cmath>

namespace quillon::composition {
namespace {

constexpr double RoomBesideTable = 360;
constexpr double IndentStep = 180;
constexpr double SpaceAfterRows = 20;
constexpr double SpaceAfterTable = 10;

bool isNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// A column's share of the width as the shortest decimal that reads back the same.
std::string decimal(double value) {
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() ? std::string(digits, end) : std::to_string(value);
}

std::uint32_t elementColor(const options::clsOptions& options, const options::clsFont& font) {
    return options.ColorMode == 1 ? Black : static_cast<std::uint32_t>(font.Color);
}

} // namespace

void clsGrid::Initialise(surface::PrintSurface& surface) {
    platform::ignoringErrors([&] {
        m_surface = &surface;
        m_body.clear();
        surface.setTableSeparators("\t\r");
        m_cellsInRow = 0;
    });
}

void clsGrid::SetColumns(const std::vector<std::string>& szFmts) {
    platform::ignoringErrors([&] {
        if (!m_surface)
            return;
        m_highestColumn = static_cast<int>(szFmts.size()) - 1;
        std::vector<std::pair<std::string, double>> columns;
        double total = 0;
        for (const std::string& entry : szFmts) {
            const std::string_view definition = platform::trim(entry);
            std::string align = "<";
            std::string_view width = definition;
            if (!isNumber(definition)) {
                const std::size_t blank = definition.find(' ');
                align = std::string(platform::trim(definition.substr(0, blank)));
                width = blank == std::string_view::npos
                            ? std::string_view()
                            : platform::trim(definition.substr(blank + 1));
            }
            double parts = 0;
            std::from_chars(width.data(), width.data() + width.size(), parts);
            parts = std::nearbyint(parts);
            columns.emplace_back(align, parts);
            total += parts;
        }
        const options::clsOptions& options = options::sharedOptions();
        const options::clsFont& identifier = options.Fonts("Identifier Text");
        SetSurfaceFont(*m_surface, identifier.Name, 8,
                       options.ColorMode == 2 ? static_cast<std::uint32_t>(identifier.Color)
                                              : Black,
                       identifier.Bold, false, false);
        m_surface->RefreshArea();
        const double available = m_surface->AreaRight() - m_surface->AreaLeft() - RoomBesideTable;
        std::string formats;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                formats += '\t';
            const double share = total > 0 ? available * columns[i].second / total : 0;
            formats += columns[i].first + decimal(share);
        }
        m_formats = formats + "\r";
        m_body.clear();
        m_cellsInRow = 0;
        m_rows = 0;
        m_cellLinks.clear();
        m_pageNumberColumns.clear();
    });
}

void clsGrid::SetHeader(const std::vector<std::string>& colHeaders) {
    platform::ignoringErrors([&] {
        std::string header;
        for (const std::string& text : colHeaders)
            header += text + "\t";
        if (!header.empty())
            header.back() = '\r';
        m_header = header;
        m_cellsInRow = 0;
    });
}

void clsGrid::AddColumns(const std::vector<std::string>& columns) {
    platform::ignoringErrors([&] {
        for (const std::string& cell : columns) {
            if (m_cellsInRow > 0)
                m_body += '\t';
            m_body += cell;
            ++m_cellsInRow;
            if (m_cellsInRow > m_highestColumn) {
                m_body += '\r';
                m_cellsInRow = 0;
                ++m_rows;
            }
        }
    });
}

void clsGrid::LinkCell(int column, const std::string& destination) {
    platform::ignoringErrors([&] {
        if (m_rows > 0)
            m_cellLinks.push_back(CellLink{m_rows, column, destination});
    });
}

void clsGrid::LinkPageNumbers(int column) {
    platform::ignoringErrors([&] { m_pageNumberColumns.push_back(column); });
}

void clsGrid::PrintGrid(std::string_view FontStyle, int IndentLevel) {
    platform::ignoringErrors([&] {
        if (!m_surface)
            return;
        surface::PrintSurface& surface = *m_surface;
        const options::clsOptions& options = options::sharedOptions();
        const options::clsFont& font = options.Fonts(FontStyle);
        const std::uint32_t color = elementColor(options, font);
        surface.setTableBorders(surface::BorderStyle::None);
        surface.setSpaceAfter(SpaceAfterRows);
        const double indent = surface.IndentLeft();
        surface.setIndentLeft(0);
        surface.OpenTable();
        surface.FillTable(m_formats, m_header, m_body);
        using surface::TableSetting;
        surface.TableCellSetting(TableSetting::KeepTogether, 0, 0, 0, 0, false);
        surface.TableCellSetting(TableSetting::Indent, 0, 0, 0, 0, IndentStep * IndentLevel);
        const auto rows = [&](int first, int last, bool bold) {
            surface.TableCellSetting(TableSetting::FontName, first, 0, last, 0, font.Name);
            surface.TableCellSetting(TableSetting::FontSize, first, 0, last, 0,
                                     static_cast<int>(font.Size));
            surface.TableCellSetting(TableSetting::FontBold, first, 0, last, 0, bold);
            surface.TableCellSetting(TableSetting::TextColor, first, 0, last, 0, color);
        };
        rows(0, 0, true);
        if (surface.TableRows() >= 1)
            rows(1, surface.TableRows(), false);
        for (const CellLink& link : m_cellLinks)
            surface.TableCellSetting(TableSetting::LinkDestination, link.Row, link.Column, link.Row,
                                     link.Column, link.Destination);
        for (int column : m_pageNumberColumns)
            if (surface.TableRows() >= 1)
                surface.TableCellSetting(TableSetting::LinkPageNumbers, 1, column,
                                         surface.TableRows(), column, true);
        surface.CloseTable();
        surface.setSpaceAfter(SpaceAfterTable);
        surface.setIndentLeft(indent);
        // The start of the next line: the left edge of the printable area, indented.
        surface.RefreshArea();
        surface.setCurrentX(surface.AreaLeft() + indent);
        m_body.clear();
        m_cellsInRow = 0;
        m_rows = 0;
        m_cellLinks.clear();
    });
}

} // namespace quillon::composition
