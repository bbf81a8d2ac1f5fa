#pragma once

#include "composition/clsConnection.h"

#include <set>
#include <string_view>
#include <tuple>
#include <vector>

namespace quillon::composition {

// Why open connections move to the top of the printable area.
inline constexpr int AdjustForColumn = 1;
inline constexpr int AdjustForPage = 2;

// Joins the line that opens a block of code (If, Select, With, For, Do, While, Type, Enum, #If)
// with the lines that continue it (Else, Case, #Else) and the line that closes it, on the job's
// print surface: a tick half a "W" wide points at each keyword, and a vertical line half a "W"
// left of the opener runs down to the latest line of the block, across page and column breaks.
//
// The line printer feeds it the first keyword of each line before printing it and asks for the
// drawing at the end of the line. Each block's vertical line is drawn once per page or column, in
// one piece, when the block closes, its page or column ends (finishPage, AdjustCoordinates) or
// the stack is emptied; ticks are drawn once.
class clsDrawConnections {
public:
    clsDrawConnections();

    // Pushes the entry the line's first word calls for; SourceLine is the logical line that
    // starts at the printed line, Keyword the line's first keyword token (or "#"). Only lines
    // that begin with that keyword take part.
    void FilterConnectionKeyword(std::string_view SourceLine, std::string_view Keyword);
    // Pushes an entry at the surface's current position (the keyword's first character and the
    // top of its line). False when a failure was reported.
    bool PushKeyword(std::string_view Keyword, bool StartKeyword, bool MiddleKeyword,
                     bool EndKeyword);
    // Releases the top entry, drawing what is pending of its line.
    void PopKeyword();
    // With an end keyword on top: pops down to and including the nearest start keyword below it
    // (or everything). Otherwise nothing.
    void Unstack();
    // Pops every entry, drawing what is pending, and shrinks the stack to one slot.
    void UnstackAll();
    // Carries every open entry to the top margin of the new column (AdjustForColumn) or page
    // (AdjustForPage); what was pending on the column just left is drawn first.
    void AdjustCoordinates(int AdjustmentReason);
    // Draws the ticks of the line just printed and extends the open blocks' lines to it.
    bool DrawConnections();
    // Draws what is pending on the page being finished; call before the next page begins.
    void finishPage();

    // The index of the top entry; -1 when empty.
    int Tos() const { return m_tos; }
    // Every slot of the stack; those above Tos are empty.
    const std::vector<clsConnection>& ConnectionStack() const { return m_stack; }

private:
    void drawPending(clsConnection& entry);

    std::vector<clsConnection> m_stack;
    int m_tos = -1;
    // Entries below this index have been drawn on the current page or column.
    int m_drawn = 0;
    // Where every pending line ends: the middle of the last line drawn, in its pen colour.
    double m_lineBottom = 0;
    std::uint32_t m_lineColor = 0;
    // The vertical lines drawn on the current page or column: x, top, bottom, page.
    std::set<std::tuple<double, double, double, int>> m_drawnLines;
};

// The drawer of this process, created on first use.
clsDrawConnections& connectionDrawer();
// The drawer when it has been created, else null.
clsDrawConnections* existingConnectionDrawer();
// Closes every open connection of the drawer, when there is one (the options dialog's sample).
void UnstackConnections();

// The block-If test the indenter uses too: the line, trimmed, begins with "If " or "#If " and
// has nothing but blanks after its " Then " once strings and the comment are removed, or has no
// Then at all.
bool isBlockIf(std::string_view line);

} // namespace quillon::composition
