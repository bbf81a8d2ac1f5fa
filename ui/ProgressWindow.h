#pragma once

#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "ui/FormWidgets.h"

#include <QFrame>

#include <array>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quillon::ui {

// A progress bar whose changes show once control is back in the event loop: a job moves its bars
// far more often than a screen shows them (hiding and showing them again for each member), and
// every visible change of a QProgressBar repaints it at once.
class LazyBar {
public:
    LazyBar() = default;
    explicit LazyBar(QProgressBar* bar)
        : m_bar(bar) {}
    QProgressBar* bar() const { return m_bar; }
    void set(const jobs::ProgressBarState& state);

private:
    QProgressBar* m_bar = nullptr;
    jobs::ProgressBarState m_state;
    bool m_queued = false;
};

// The job's progress window: the banner, what is being printed (project, component, member,
// page) with a bar for each of the first three, and Cancel. Shown with a visible owner (the
// preview window) it is a panel inside it, centred over the area the owner gives; without one
// (a printout, whose preview window stays hidden) a small window of its own.
class ProgressWindow final : public QFrame {
public:
    explicit ProgressWindow(jobs::frmProgress& form);

    void detach() { m_form = nullptr; }
    QLabel* valueLabel(jobs::frmProgress::Label label) const;
    QProgressBar* bar(jobs::frmProgress::Bar bar) const;
    void setBar(jobs::frmProgress::Bar bar, const jobs::ProgressBarState& state);
    QPushButton* cancelButton() const { return m_cancel; }
    // Inside its owner, or a window of its own.
    bool isPanel() const { return parentWidget() && !isWindow(); }

    void showWith(QWidget* owner);
    void centreOver(const jobs::TwipsRect& area);

private:
    jobs::frmProgress* m_form;
    std::array<QLabel*, 4> m_values{};
    std::array<LazyBar, 3> m_bars;
    QPushButton* m_cancel = nullptr;
    jobs::TwipsRect m_area;
};

class ProgressView final : public jobs::ProgressWindowView {
public:
    explicit ProgressView(jobs::frmProgress& form);

    ProgressWindow* widget() const { return m_widget.get(); }

    void show(platform::Window* owner) override;
    void hide() override;
    bool raise() override;
    bool isActive() const override;
    void setLabel(Label label, const std::string& text) override;
    void setBar(Bar bar, const jobs::ProgressBarState& state) override;
    bool isMinimised() const override;
    void setCaption(const std::string& caption) override;
    void centreOver(const jobs::TwipsRect& area) override;

private:
    WidgetHolder<ProgressWindow> m_widget;
};

// The window shown while the index or the table of contents is made: the banner, the message in
// bold, the entry being worked on, a bar and Cancel; a tool window centred on its owner.
class IndexProgressWindow final : public QFrame {
public:
    explicit IndexProgressWindow(jobs::frmIndexProgress& form);

    void detach() { m_form = nullptr; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* indexWordLabel() const { return m_word; }
    QProgressBar* bar() const { return m_bar.bar(); }
    void setBar(const jobs::ProgressBarState& state) { m_bar.set(state); }
    QPushButton* cancelButton() const { return m_cancel; }

    void showWith(QWidget* owner);

private:
    jobs::frmIndexProgress* m_form;
    QLabel* m_message = nullptr;
    QLabel* m_word = nullptr;
    LazyBar m_bar;
    QPushButton* m_cancel = nullptr;
};

class IndexProgressView final : public jobs::IndexProgressWindowView {
public:
    explicit IndexProgressView(jobs::frmIndexProgress& form);

    IndexProgressWindow* widget() const { return m_widget.get(); }

    void show(platform::Window* owner) override;
    void hide() override;
    bool raise() override;
    bool isActive() const override;
    void setMessage(const std::string& text) override;
    void setIndexWord(const std::string& text) override;
    void setBar(const jobs::ProgressBarState& state) override;
    void setCaption(const std::string& caption) override;

private:
    WidgetHolder<IndexProgressWindow> m_widget;
};

} // namespace quillon::ui
