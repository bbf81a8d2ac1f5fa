#pragma once

#include "surface/Fonts.h"
#include "surface/PrintSurface.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon::surface {

struct FontMetrics;

struct TableColumn {
    Alignment Align = Alignment::Left;
    double Width = 0; // twips
};

struct TableCell {
    std::string Text;
    FontSettings Font;
    Alignment Align = Alignment::Left;
    std::string LinkDestination;
    bool LinkPageNumbers = false;
};

// A table between OpenTable and CloseTable.
struct TableDraft {
    bool Filled = false;
    bool HasHeader = false;
    std::vector<TableColumn> Columns;
    std::vector<std::vector<TableCell>> Rows; // row 0 is the header row, present or not
    double Indent = 0;
    bool KeepTogether = true;
    bool RepeatHeader = true;
};

// Column formats: per column an alignment ("<", "^", ">") and a width; columns without a
// width share what the others leave of availableWidth.
std::vector<TableColumn> parseTableFormats(std::string_view formats, char columnSeparator,
                                           char rowSeparator, double availableWidth);
// Rows of cells; a last row without its row separator still counts.
std::vector<std::vector<std::string>> splitTableRows(std::string_view text, char columnSeparator,
                                                     char rowSeparator);
// The lines of a cell's text broken at blanks (or, for a word wider than the cell, between
// characters) to fit the width.
std::vector<std::string_view> wrapCellText(const FontMetrics& font, std::string_view text,
                                           double width);
// The same lines, appended to lines.
void wrapCellText(const FontMetrics& font, std::string_view text, double width,
                  std::vector<std::string_view>& lines);

} // namespace quillon::surface
