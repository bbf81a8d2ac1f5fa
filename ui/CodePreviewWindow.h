#pragma once

#include "jobs/CodePreview.h"
#include "ui/FormWidgets.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace quillon::ui {

class SurfacePreview;

// The preview window of the print jobs, of either host: the pages of the window's surface above a
// panel with the zoom mode and zoom lists, the first, previous, next and last page buttons, the
// page label, Print and Close (Cancel while a job runs). What the user does goes to the window's
// event handlers (CodePreview, which frmVBEcodePreview and frmAccessCodePreview share); Escape is
// the Close button and Ctrl+P the Print button.
class CodePreviewWindow final : public QWidget {
public:
    explicit CodePreviewWindow(jobs::CodePreview& form);
    ~CodePreviewWindow() override;

    // The window's logic is gone: the widget sends nothing to it any more.
    void detach();

    SurfacePreview* surfacePreview() const { return m_preview; }
    QWidget* toolbar() const { return m_toolbar; }
    QComboBox* zoomModeList() const { return m_zoomMode; }
    QComboBox* zoomList() const { return m_zoom; }
    // 0 first, 1 previous, 2 next, 3 last page.
    QToolButton* pageButton(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    QLabel* pageLabel() const { return m_pageLabel; }
    QToolButton* printButton() const { return m_print; }
    QPushButton* closeButton() const { return m_close; }

    // The view's work.
    void setCloseCaption(const std::string& caption);
    void setPrintEnabled(bool enabled);
    void setBusyPointer(bool busy);
    void setPageLabel(const std::string& text);
    void setList(jobs::CodePreviewWindowView::List which, const jobs::DropDownList& list);
    void refreshSurface();
    double toolbarHeight() const;
    void placeControls(const jobs::TwipsRect& surface, double closeRight);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeToolbar();

    jobs::CodePreview* m_form;
    SurfacePreview* m_preview = nullptr;
    QWidget* m_toolbar = nullptr;
    QComboBox* m_zoomMode = nullptr;
    QComboBox* m_zoom = nullptr;
    std::array<QToolButton*, 4> m_pages{};
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    int m_closeMargin = 0; // pixels right of the Close button
};

// The view of a preview window (frmVBEcodePreview, frmAccessCodePreview) in the GUI.
class CodePreviewView final : public jobs::CodePreviewWindowView {
public:
    explicit CodePreviewView(jobs::CodePreview& form);
    ~CodePreviewView() override;

    CodePreviewWindow* widget() const { return m_widget.get(); }

    void show(platform::Window* owner) override;
    void hide() override;
    bool raise() override;
    bool isActive() const override;
    void setCaption(const std::string& caption) override;
    void setCloseCaption(const std::string& caption) override;
    void setPrintEnabled(bool enabled) override;
    void setMousePointer(platform::MousePointer pointer) override;
    void setPageLabel(const std::string& text) override;
    void setSurfaceVisible(bool visible) override;
    void setList(List which, const jobs::DropDownList& list) override;
    void refreshSurface() override;
    jobs::TwipsRect screenArea() const override;
    void placeWindow(const jobs::TwipsRect& frame) override;
    double toolbarHeight() const override;
    void placeControls(const jobs::TwipsRect& surface, double closeRight) override;

private:
    const platform::Window* m_form;
    WidgetHolder<CodePreviewWindow> m_widget;
};

} // namespace quillon::ui
