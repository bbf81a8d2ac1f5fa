#pragma once

#include "jobs/frmOptions.h"

#include <QPointer>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QWidget;

namespace quillon::ui {

class SurfacePreview;

// The options dialog's widgets: tabs on the left, the printer and the sample page on the right,
// OK and Cancel below. Every control is named as the dialog names it ("cmbBorders",
// "txtMargins(0)", "optDuplex(2)" for a button of a group). The widgets show the state frmOptions
// keeps and hand what the user does to it; closing the window is Cancel.
class OptionsDialog final : public jobs::OptionsWindowView {
public:
    explicit OptionsDialog(jobs::frmOptions& form);
    ~OptionsDialog() override;

    void show(platform::Window* owner) override;
    void hide() override;
    bool raise() override;
    bool isActive() const override;

    void setCaption(const std::string& caption) override;
    void refresh(jobs::OptionsControl control) override;
    void sampleDrawn() override;
    void selectTab(int tab) override;
    void setTabOrder(std::span<const jobs::OptionsControl> order) override;
    void setFocus(jobs::OptionsControl control) override;
    void beep() override;
    std::intptr_t windowId() const override;

    // The window, and one of its controls (an option group's button by its index).
    QDialog* window() const;
    QWidget* widget(jobs::OptionsControl control) const;
    QAbstractButton* optionButton(jobs::OptionsControl group, int index) const;
    SurfacePreview* sample() const { return m_sample; }

private:
    class Window;
    void build();
    QWidget* buildPageLayout();
    QWidget* buildFonts();
    QWidget* buildHeaderFooter();
    QWidget* buildAdvanced();
    QWidget* buildGeneral();
    QWidget* buildIndenting();
    QWidget* buildSort();
    QWidget* buildFormBitmaps();
    QWidget* buildSide();
    QWidget* make(jobs::OptionsControl control);
    QWidget* optionGroup(jobs::OptionsControl control, QWidget* frame);
    void refreshList(jobs::OptionsControl control);

    jobs::frmOptions& m_form;
    QPointer<Window> m_window;
    SurfacePreview* m_sample = nullptr;
    std::array<QWidget*, jobs::OptionsControlCount> m_widgets{};
    std::array<QButtonGroup*, jobs::OptionsControlCount> m_groups{};
    bool m_placed = false;
};

} // namespace quillon::ui
