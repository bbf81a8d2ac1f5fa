#pragma once

#include "toolbars/CodeBrowser.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <functional>

namespace quillon::ui {

// Colours VBA code as the printed pages do: every token in the colour, weight, slant and
// underline of its font element in the options.
class CodeHighlighter final : public QSyntaxHighlighter {
public:
    explicit CodeHighlighter(QTextDocument* document);
    // Takes up the options' fonts again.
    void updateFormats();

protected:
    void highlightBlock(const QString& text) override;

private:
    QHash<QString, QTextCharFormat> m_formats;
};

// The code pane of the browser: read-only, monospaced, without wrapping, line numbers in a
// margin on the left, a caret the keyboard moves and selections by mouse or keyboard. Its font
// is the face of the options' "Default" font, at that size but never under 10 points (Ctrl with
// the wheel, or Ctrl and + or -, zooms).
class CodePane final : public QPlainTextEdit {
public:
    explicit CodePane(QWidget* parent = nullptr);

    // Shows a component's code (or a note when there is none) with its selection.
    void showContent(const toolbars::CodePaneContent& content);
    // The selection or caret as the editor counts it.
    toolbars::CodeSelection selection() const;
    void setSelection(const toolbars::CodeSelection& selection);
    // Takes up the options' fonts again.
    void updateFonts();

    // Called when the selection or caret moves (not while showContent runs), and when the pane
    // gets the focus.
    std::function<void(const toolbars::CodeSelection&)> OnSelectionChanged;
    std::function<void()> OnActivated;

    int lineNumberWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    class LineNumbers;

    void paintLineNumbers(QPaintEvent* event);
    void updateMargin();
    void selectionMoved();

    LineNumbers* m_numbers;
    CodeHighlighter* m_highlighter;
    bool m_loading = false;
    long m_lineCount = 0;
    toolbars::CodeSelection m_lastSelection;
};

} // namespace quillon::ui
