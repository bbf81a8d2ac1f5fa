#pragma once

#include <string_view>
#include <vector>

// The colours of the code pane: each token of a line in the font element the printed code uses
// for it, found by the same tokenizer.
namespace quillon::toolbars {

// Length characters from Start, in one font element. Characters are counted as the editor
// counts columns: UTF-16 code units.
struct ColourRun {
    int Start = 0;
    int Length = 0;
    std::string_view FontElement;
};

// The runs of one line (UTF-8, without its line end), in order, touching one another; blanks at
// the end of the line are in none. A line that goes on with the comment of the line before
// (commentGoesOn) is comment throughout. runs is cleared first and its storage reused. Pending
// window events are not let run meanwhile. Returns whether the line's comment goes on to the
// next line (it ends in " _").
bool colourLine(std::string_view line, bool commentGoesOn, std::vector<ColourRun>& runs);

// UTF-16 code units of UTF-8 text.
int utf16Length(std::string_view text);

} // namespace quillon::toolbars
