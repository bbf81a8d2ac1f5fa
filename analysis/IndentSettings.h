#pragma once

// The options the indenter reads at every line. The options object implements it; the fixed
// settings below serve the command line and tests.
namespace quillon::analysis {

inline constexpr int DefaultTabSize = 3;
inline constexpr int DefaultCommentsIndentStyle = 1;

// No line is indented past two thirds of the width it is printed in: deeper levels print at that
// column, so deep nesting neither pushes code off the line nor makes every line longer than the
// one before it, and each line keeps a third of its width for its code. Real code stays below
// the cap: the deepest we have seen reaches a little over half the default page.
inline constexpr int MaxIndentNumerator = 2;
inline constexpr int MaxIndentDenominator = 3;
// A plain-text listing has no page: its lines count as a wide listing's, in characters.
inline constexpr int TextLineColumns = 132;
// No cap: every level gets its blanks.
inline constexpr int UnlimitedIndent = 0x7FFFFFFF;

// The most leading blanks for a line `width` blanks wide.
constexpr int indentCap(int width) {
    return width <= 0 ? 0
                      : static_cast<int>(static_cast<long long>(width) * MaxIndentNumerator /
                                         MaxIndentDenominator);
}

class IndentSettings {
public:
    virtual ~IndentSettings() = default;
    // Blanks per indent level.
    virtual int TabSize() const = 0;
    // 0 align comments with the first line of code of the procedure, 1 with the line of code
    // that follows them, 2 leave lines that start with a comment unindented.
    virtual int CommentsIndentStyle() const = 0;
    // The most blanks put before a line; deeper levels stop at this column.
    virtual int MaxIndent() const { return UnlimitedIndent; }
};

struct FixedIndentSettings final : IndentSettings {
    explicit FixedIndentSettings(int tabSize = DefaultTabSize,
                                 int commentsIndentStyle = DefaultCommentsIndentStyle,
                                 int maxIndent = UnlimitedIndent)
        : Tab(tabSize)
        , Comments(commentsIndentStyle)
        , Cap(maxIndent) {}
    int TabSize() const override { return Tab; }
    int CommentsIndentStyle() const override { return Comments; }
    int MaxIndent() const override { return Cap; }

    int Tab;
    int Comments;
    int Cap;
};

} // namespace quillon::analysis
