#pragma once

#include "toolbars/frmToolbar.h"

#include <QComboBox>
#include <QPoint>
#include <QToolButton>
#include <QWidget>

namespace quillon::ui {

// The floating toolbar on the desktop: a borderless tool window kept above the others, with a
// grip to drag it, the commands as buttons with tips and the print-what list. Every click goes
// to the frmToolbar it shows; positions go to it in twips.
class FloatingToolbar final : public QWidget, public toolbars::ToolbarView {
public:
    explicit FloatingToolbar(toolbars::frmToolbar& form);

    // ToolbarView
    void moveTo(int leftTwips, int topTwips) override;
    void setPrintWhatEntries(const std::vector<std::string>& captions, int selected) override;
    void setTopmost() override;
    void show(platform::Window* owner) override;
    void hide() override;
    void close() override;
    bool raise() override;
    bool isActive() const override;

    QWidget* grip() const { return m_grip; }
    QComboBox* printWhat() const { return m_printWhat; }
    QToolButton* button(const char* name) const;

protected:
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int toTwips(int pixels) const;
    int toPixels(int twips) const;

    toolbars::frmToolbar& m_form;
    QWidget* m_grip = nullptr;
    QComboBox* m_printWhat = nullptr;
    // Moves the window itself, not the window system: its moveEvent is not the user's.
    bool m_moving = false;
};

} // namespace quillon::ui
