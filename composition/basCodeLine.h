#pragma once

#include <string>
#include <string_view>
#include <vector>

// Putting lines of VBA source on the job's print surface: re-indented, numbered, each token in
// the font of its class, long lines wrapped with a continuation mark, directives in comments
// obeyed (page and column breaks, pictures), block keywords handed to the connection drawer.
namespace quillon::composition {

// The continuation mark before a wrapped part of a code line, and its font.
inline constexpr std::string_view ContinuationMark = "\u00BB";
inline constexpr std::string_view ContinuationMarkFont = "Times New Roman";
inline constexpr double ContinuationMarkSize = 8;

// Prints one physical source line and ends it. sourceLine is the logical line that starts
// here (continuation lines joined), which decides the line's block connection; empty for none.
// The flag is not used.
void PrintCodeLine(std::string_view text, bool flag, std::string_view sourceLine);
// Writes the line number of the line about to be printed (when line numbers are printed),
// starting a new page or column first when the line would not fit.
void PrintLineNumber();
// Writes text at the current position. Text wider than the room left on the line goes to the
// next line, after a continuation mark while a code line is printed; text wider than a whole
// line breaks between characters.
void PrintToken(std::string_view text);
// Ends the output line with text.
void FinishLine(std::string_view text);
// Draws the picture file below the current line from x (twips) to the right edge of the
// printable area, aligned by the option bmAlignment, and moves below it; into an RTF export it
// goes as RTF. Adds a table-of-contents entry. False when a failure was reported.
bool PrintPicture(double x, const std::string& path, bool imageTag);
// Advances index (start at -1) and returns that token, or a carriage return when the tokens
// are used up; the token before it becomes PreviousToken.
std::string_view GetNextToken(const std::vector<std::string_view>& tokens, int& index);
// The height of "A" in the surface's font, in whole twips.
int GetNextCharHeight();

// The RTF that shows a picture file as a paragraph of its own: indented by indentTwips and
// aligned by alignment (0 left, 1 centre, 2 right). Empty when the file is no readable picture.
std::string pictureRtf(const std::string& path, double indentTwips, int alignment);

} // namespace quillon::composition
