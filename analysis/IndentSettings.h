#pragma once

// The options the indenter reads at every line. The options object implements it; the fixed
// settings below serve the command line and tests.
namespace quillon::analysis {

inline constexpr int DefaultTabSize = 3;
inline constexpr int DefaultCommentsIndentStyle = 1;

class IndentSettings {
public:
    virtual ~IndentSettings() = default;
    // Blanks per indent level.
    virtual int TabSize() const = 0;
    // 0 align comments with the first line of code of the procedure, 1 with the line of code
    // that follows them, 2 leave lines that start with a comment unindented.
    virtual int CommentsIndentStyle() const = 0;
};

struct FixedIndentSettings final : IndentSettings {
    explicit FixedIndentSettings(int tabSize = DefaultTabSize,
                                 int commentsIndentStyle = DefaultCommentsIndentStyle)
        : Tab(tabSize)
        , Comments(commentsIndentStyle) {}
    int TabSize() const override { return Tab; }
    int CommentsIndentStyle() const override { return Comments; }

    int Tab;
    int Comments;
};

} // namespace quillon::analysis
