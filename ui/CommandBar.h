#pragma once

#include "toolbars/clsToolbar.h"

#include <QComboBox>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QToolBar>

namespace quillon::ui {

// The command bar as a tool bar of a main window (the code browser): its buttons and print-what
// combo send their clicks to clsToolbar. Positions map to the window's tool bar areas (left,
// top, right, bottom) or a floating bar; the row index counts the rows of bars in that area from
// the window's edge. A docked bar's left and top are its place in the window; Qt packs the bars
// of a row, so they are read but not applied. What the bar was is remembered, so the placement
// can still be read when the window has gone first: what it was when last seen on the screen, or
// what it was asked to be while the window was hidden.
class CommandBar final : public QObject, public toolbars::CommandBarView {
public:
    CommandBar(toolbars::clsToolbar& bar, QMainWindow& window);
    ~CommandBar() override;

    void addControl(const toolbars::CommandBarControl& control) override;
    void addComboItem(const std::string& text) override;
    void setListIndex(int index) override;
    int listIndex() const override;
    void setPosition(toolbars::BarPosition position) override;
    toolbars::BarPosition position() const override;
    void setRowIndex(int row) override;
    int rowIndex() const override;
    void setLeft(int left) override;
    int left() const override;
    void setTop(int top) override;
    int top() const override;
    void setVisible(bool visible) override;
    bool visible() const override;
    void deleteBar() override;

    QToolBar* toolBar() const { return m_toolBar; }
    QComboBox* printWhatBox() const { return m_combo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placement {
        toolbars::BarPosition Position = toolbars::BarPosition::Top;
        int RowIndex = 1;
        int Left = 0;
        int Top = 0;
        bool Visible = false;
    };

    // Docks the bar in its area and row, or floats it.
    void place();
    void makeFloating();
    Placement livePlacement() const;
    void remember();

    toolbars::clsToolbar& m_bar;
    QPointer<QMainWindow> m_window;
    QPointer<QToolBar> m_toolBar;
    QPointer<QComboBox> m_combo;
    // What the bar was asked to be, and what it was when last seen.
    Placement m_wanted;
    Placement m_seen;
};

} // namespace quillon::ui
