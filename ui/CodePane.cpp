/*
 * Shows code as read-only text with syntax colours and a strip of line numbers at the left. The
 * options supply the font and colours: updateFormats() turns them into one format per font
 * element, and highlightBlock() applies these to the runs that colourLine() finds. Caret and
 * selection are translated between Qt's positions and lines and columns counted from 1, and moves
 * are reported through OnSelectionChanged except while showContent() loads. LineNumbers is only a
 * surface; the pane sizes and paints it, because the numbers depend on the pane's font and
 * scrolling.
 */
#include "ui/CodePane.h"

#include "options/clsOptions.h"
#include "surface/Colors.h"
#include "toolbars/CodeColouring.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <vector>

namespace quillon::ui {
namespace {

// The state a block passes on: its comment goes on in the next line.
constexpr int CommentGoesOn = 1;
constexpr int SmallestPoints = 10;

// Null when the options hold no font for the element, so each caller needs a fallback.
const options::clsFont* optionFont(std::string_view element) {
    return options::sharedOptions().Fonts.find(element);
}

QFont paneFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (const options::clsFont* stored = optionFont("Default")) {
        QFont wanted(QString::fromStdString(stored->Name));
        wanted.setStyleHint(QFont::TypeWriter);
        // Code lines up in columns only in a face of one width.
        if (QFontInfo(wanted).fixedPitch())
            font = wanted;
        // The stored size counts even when the stored face was refused for its uneven widths. A
        // stored size of 8 is shown at 10.
        font.setPointSize(std::max<int>(stored->Size, SmallestPoints));
    } else {
        font.setPointSize(std::max(font.pointSize(), SmallestPoints));
    }
    return font;
}

} // namespace

CodeHighlighter::CodeHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document) {
    updateFormats();
}

void CodeHighlighter::updateFormats() {
    // Starting empty drops the format of an element that no longer has a font. Text already
    // coloured keeps its old formats until it is highlighted again, as updateFonts() does.
    m_formats.clear();
    for (const options::FontElement& element : options::fontElements()) {
        const options::clsFont* font = optionFont(element.Element);
        if (!font)
            continue;
        QTextCharFormat format;
        format.setForeground(QColor(surface::toRgb(static_cast<std::uint32_t>(font->Color))));
        format.setFontWeight(font->Bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(font->Italic);
        format.setFontUnderline(font->Underline);
        m_formats.insert(QString::fromLatin1(element.Element), format);
    }
}

void CodeHighlighter::highlightBlock(const QString& text) {
    thread_local std::vector<toolbars::ColourRun> runs;
    const QByteArray line = text.toUtf8();
    // The state before the first block is -1, so the first line is never taken as the rest of a
    // comment.
    const bool goesOn = toolbars::colourLine(std::string_view(line.constData(), line.size()),
                                             previousBlockState() == CommentGoesOn, runs);
    for (const toolbars::ColourRun& run : runs) {
        const auto format = m_formats.constFind(
            QString::fromLatin1(run.FontElement.data(), static_cast<int>(run.FontElement.size())));
        if (format != m_formats.constEnd())
            setFormat(run.Start, run.Length, *format);
    }
    // When this state differs from the block's earlier one, Qt highlights the next block as well,
    // so a comment that begins or ends recolours the lines it runs into.
    setCurrentBlockState(goesOn ? CommentGoesOn : 0);
}

class CodePane::LineNumbers final : public QWidget {
public:
    explicit LineNumbers(CodePane& pane)
        : QWidget(&pane)
        , m_pane(pane) {}
    QSize sizeHint() const override { return {m_pane.lineNumberWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_pane.paintLineNumbers(event); }

private:
    CodePane& m_pane;
};

CodePane::CodePane(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_numbers(new LineNumbers(*this))
    , m_highlighter(new CodeHighlighter(document())) {
    setObjectName(QStringLiteral("CodePane"));
    setReadOnly(true);
    // Read-only, yet with a caret: the keyboard moves it and selects, as in the editor.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    setFont(paneFont());
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMargin(); });
    // A non-zero dy means the text scrolled, and the strip moves by the same amount to keep
    // numbers beside their lines. Otherwise only the band that changed is painted again.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            m_numbers->scroll(0, dy);
        else
            m_numbers->update(0, rect.y(), m_numbers->width(), rect.height());
    });
    // One action can raise both signals; selectionMoved() compares with the last selection and so
    // reports it once.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { selectionMoved(); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { selectionMoved(); });
    updateMargin();
}

void CodePane::updateFonts() {
    setFont(paneFont());
    m_highlighter->updateFormats();
    m_highlighter->rehighlight();
    updateMargin();
}

void CodePane::showContent(const toolbars::CodePaneContent& content) {
    m_loading = true;
    // Read before the text is replaced, because that resets both scroll bars. They are put back
    // after setSelection(), which may scroll to the caret itself.
    const int scroll = verticalScrollBar()->value();
    const int across = horizontalScrollBar()->value();
    m_lineCount = content.LineCount;
    setPlaceholderText(QString::fromStdString(content.Note));
    setPlainText(QString::fromStdString(content.Text));
    setSelection(content.Selection);
    if (content.SameComponent) {
        verticalScrollBar()->setValue(scroll);
        horizontalScrollBar()->setValue(across);
    } else {
        centerCursor();
    }
    // Taken from the cursor and not from the content, since setSelection() may have moved a place
    // that lies outside the text. Later moves are then compared with where the caret really is.
    m_lastSelection = selection();
    m_loading = false;
}

toolbars::CodeSelection CodePane::selection() const {
    const QTextCursor cursor = textCursor();
    const auto place = [&](int position, long& line, long& column) {
        const QTextBlock block = document()->findBlock(position);
        line = block.blockNumber() + 1;
        column = position - block.position() + 1;
    };
    toolbars::CodeSelection selection;
    place(cursor.selectionStart(), selection.StartLine, selection.StartColumn);
    place(cursor.selectionEnd(), selection.EndLine, selection.EndColumn);
    return selection;
}

void CodePane::setSelection(const toolbars::CodeSelection& selection) {
    const auto position = [&](long line, long column) {
        const QTextBlock block = document()->findBlockByNumber(static_cast<int>(line - 1));
        if (!block.isValid())
            return 0;
        // A block's length includes its line end, so the caret can go at most just behind the last
        // character: for "ab" the length is 3 and column 9 gives offset 2. A line that does not
        // exist gives the start of the text.
        return block.position() +
               std::clamp(static_cast<int>(column - 1), 0, std::max(0, block.length() - 1));
    };
    QTextCursor cursor(document());
    cursor.setPosition(position(selection.StartLine, selection.StartColumn));
    cursor.setPosition(position(selection.EndLine, selection.EndColumn), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void CodePane::selectionMoved() {
    // Comes before the early returns because the caret's line has its number in another colour,
    // even after a load.
    m_numbers->update();
    if (m_loading)
        return;
    const toolbars::CodeSelection now = selection();
    if (now == m_lastSelection)
        return;
    m_lastSelection = now;
    if (OnSelectionChanged)
        OnSelectionChanged(now);
}

void CodePane::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (OnActivated)
        OnActivated();
}

int CodePane::lineNumberWidth() const {
    // Room for three digits at least keeps the text from shifting in short modules. With digits 8
    // pixels wide, 999 lines need 40 pixels and 1000 lines need 48.
    const int digits = std::max(3, static_cast<int>(QString::number(blockCount()).size()));
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * (digits + 1) + 8;
}

void CodePane::updateMargin() {
    // The margin keeps the text clear of the strip, which is placed by hand in the space gained.
    // Both depend on the line count, the font and the pane's size, so a change of any of them has
    // to end here.
    setViewportMargins(lineNumberWidth(), 0, 0, 0);
    const QRect inside = contentsRect();
    m_numbers->setGeometry(inside.left(), inside.top(), lineNumberWidth(), inside.height());
}

void CodePane::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    updateMargin();
}

void CodePane::paintLineNumbers(QPaintEvent* event) {
    QPainter painter(m_numbers);
    const QPalette colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::AlternateBase));
    // An empty document still has one block; without this test an empty pane would show the number
    // 1.
    if (m_lineCount == 0)
        return;
    painter.setFont(font());
    const options::clsFont* numberFont = optionFont("Line Number");
    const QColor numberColour =
        numberFont ? QColor(surface::toRgb(static_cast<std::uint32_t>(numberFont->Color)))
                   : colours.color(QPalette::PlaceholderText);
    const int current = textCursor().blockNumber();
    const int right = m_numbers->width() - 6;
    // Starts at the first visible block and stops below the area to be painted, so the cost does
    // not grow with the length of the text.
    QTextBlock block = firstVisibleBlock();
    int top = static_cast<int>(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = static_cast<int>(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top()) {
            painter.setPen(block.blockNumber() == current ? colours.color(QPalette::Text)
                                                          : numberColour);
            painter.drawText(0, top, right, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        }
        top += height;
        block = block.next();
    }
}

} // namespace quillon::ui
