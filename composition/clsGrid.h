#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon::surface {
class PrintSurface;
}

namespace quillon::composition {

// A table collected row by row as text and handed to the print surface in one piece, laid out
// across the printable width under a header row; empty again for reuse once printed. Each
// operation ignores its own failures: a half-built table stays as it was.
class clsGrid {
public:
    // Remembers the surface (not owned) and sets its table separators to a tab between cells
    // and a carriage return after each row.
    void Initialise(surface::PrintSurface& surface);
    // Column definitions: a number of parts of the width ("37", left-aligned), or an alignment
    // character, a blank and the parts ("> 8", right-aligned). The printable width less 360
    // twips is shared out in proportion. Empties the table.
    void SetColumns(const std::vector<std::string>& szFmts);
    void SetHeader(const std::vector<std::string>& colHeaders);
    // Appends the values as the next cells, row after row.
    void AddColumns(const std::vector<std::string>& columns);
    // Links, for outputs that have them: the cell of the last row completed in the column
    // (1-based) leads to the named destination; every page number in the column's body cells
    // leads to its page.
    void LinkCell(int column, const std::string& destination);
    void LinkPageNumbers(int column);
    // Prints the table in the font of the element FontStyle, indented by IndentLevel steps of
    // 180 twips, without borders, and empties it.
    void PrintGrid(std::string_view FontStyle, int IndentLevel);

    const std::string& formats() const { return m_formats; }
    const std::string& header() const { return m_header; }
    const std::string& body() const { return m_body; }

private:
    surface::PrintSurface* m_surface = nullptr;
    std::string m_body;
    std::string m_formats;
    std::string m_header;
    int m_highestColumn = -1;
    int m_cellsInRow = 0;
    int m_rows = 0;
    struct CellLink {
        int Row = 0;
        int Column = 0;
        std::string Destination;
    };
    std::vector<CellLink> m_cellLinks;
    std::vector<int> m_pageNumberColumns;
};

} // namespace quillon::composition
