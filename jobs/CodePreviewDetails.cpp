// The parts of the project details page that both hosts print alike.
#include "jobs/CodePreview.h"

#include "composition/basCodeLine.h"
#include "composition/basFonts.h"
#include "composition/clsGrid.h"
#include "host/RunState.h"
#include "host/model/VBIDE.h"
#include "options/clsOptions.h"

namespace quillon::jobs {
namespace {

// printReference spells out this same name to look up the rule's colour, so change both together
// or the table and its rule may differ in style.
constexpr const char* TableFont = "Identifier Text";
constexpr int TableIndent = 1;

} // namespace

std::string CodePreview::referenceKindName(int kind) {
    if (kind == host::model::vbext_rk_TypeLib)
        return "TypeLib";
    if (kind == host::model::vbext_rk_Project)
        return "Project";
    // Any other kind is shown as its number, so 7 prints as "7" rather than failing.
    return std::to_string(kind);
}

void CodePreview::detailsTitle(const std::string& text) {
    composition::SetSurfaceFont(m_surface, "Times New Roman", 12, composition::Black, true, false,
                                false);
    composition::FinishLine(text);
}

void CodePreview::detailsSection(const std::string& text) {
    composition::SetSurfaceFont(m_surface, "Times New Roman", 8, composition::Black, true, true,
                                false);
    composition::FinishLine(text);
}

// Fills and prints one grid twice: first a row per component under a heading, then a single row
// with the total.
void CodePreview::printLineCounts(composition::clsGrid& grid, const std::vector<LineCount>& rows) {
    const std::vector<std::string> columns = {"2", "45", "> 10", "43"};
    grid.SetColumns(columns);
    grid.SetHeader({" ", "Component Name", "Lines", ""});
    long total = 0;
    for (const LineCount& row : rows) {
        // Lines is added even for a row shown as "?", so the total matches the printed figures
        // only when such a row carries 0.
        total += row.Lines;
        grid.AddColumns({"", row.Name, row.Readable ? std::to_string(row.Lines) : "?", ""});
    }
    grid.PrintGrid(TableFont, TableIndent);
    // The same widths as above keep the total under the Lines column, and the empty header stops
    // the headings from being repeated.
    grid.SetColumns(columns);
    grid.SetHeader({});
    grid.AddColumns({"", "Total Lines in the project", std::to_string(total), ""});
    grid.PrintGrid(TableFont, TableIndent);
    // The page now holds output, so whatever reads this flag next must not take it for an empty
    // one.
    host::runState().AtFreshPage = false;
}

void CodePreview::printReference(composition::clsGrid& grid,
                                 const std::vector<std::pair<std::string, std::string>>& rows) {
    grid.SetColumns({"2", "25", "73"});
    grid.SetHeader({});
    for (const auto& [label, value] : rows)
        grid.AddColumns({"", label, value});
    grid.PrintGrid(TableFont, TableIndent);
    host::runState().AtFreshPage = false;

    // A thin rule under each reference, half a character below the table.
    const options::clsFont& identifier = options::sharedOptions().Fonts("Identifier Text");
    m_surface.setPenColor(static_cast<std::uint32_t>(identifier.Color));
    // With a character height of 12 and CurrentY at 100 after the table, the rule is drawn at 106.
    const double half = composition::GetNextCharHeight() / 2.0;
    const double y = m_surface.CurrentY() + half;
    // Refreshed before AreaLeft and AreaRight are read, since the rule spans exactly between them.
    m_surface.RefreshArea();
    m_surface.DrawLine(m_surface.AreaLeft(), y, m_surface.AreaRight(), y);
    // Leaves the position on the rule itself, so output that follows starts from there and not
    // from the table's end.
    m_surface.setCurrentY(y);
}

} // namespace quillon::jobs
