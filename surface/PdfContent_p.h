#pragma once

#include "surface/Document.h"

#include <QRgb>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillon::surface {

class ExportTables;
class PdfFonts;

// Writes the content stream of pages: the page model's items in their order, as text in the
// page's fonts, lines and pictures. One text operator per run (per part of a run, where ASCII
// and other characters take the face's two fonts), font and colour set only when they change,
// each run placed relative to the one before; a run's glyphs follow each other by the font's own
// widths, which the fonts write as the glyphs' widths. Text the layout engine had to shape
// (fallback fonts, joined scripts) goes glyph by glyph, marked with its text so readers search
// and copy what was written. User space is twips from the page's top-left corner.
class PdfContent {
public:
    PdfContent(PdfFonts& fonts, const ExportTables& tables)
        : m_fonts(fonts)
        , m_tables(tables) {}

    // Appends the page's content to out, and the numbers of the document's pictures it draws to
    // pictures. Picture n is the resource /Im<n>.
    void write(const Page& page, std::string& out, std::vector<std::uint32_t>& pictures);

private:
    struct State;

    // The font of a document font for its ASCII or for its other characters.
    int fontOf(FontId id, bool ascii);
    void writeText(State& state, const TextRun& run, std::string_view text);

    PdfFonts& m_fonts;
    const ExportTables& m_tables;
    std::vector<std::pair<int, int>> m_fontsOfId; // ASCII, other; -1: not asked for yet
    // Colours as operands ("0 0 0.502"), by colour: a listing alternates a handful of them.
    std::unordered_map<QRgb, std::string> m_colors;
};

} // namespace quillon::surface
