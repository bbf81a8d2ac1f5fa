#pragma once

#include <functional>

namespace quillon::jobs {

// What a progress bar shows: a value between its minimum and maximum, while it is visible.
struct ProgressBarState {
    int Minimum = 1;
    int Maximum = 2;
    int Value = 1;
    bool Visible = false;
};

// A progress bar of a progress window. The window listens for changes and shows them.
class ProgressBar {
public:
    const ProgressBarState& state() const { return m_state; }
    void setState(const ProgressBarState& state);
    // Called after every change; the window that shows the bar sets it.
    void setListener(std::function<void(const ProgressBarState&)> listener) {
        m_listener = std::move(listener);
    }

private:
    ProgressBarState m_state;
    std::function<void(const ProgressBarState&)> m_listener;
};

// Shows the bar at 1 of count + 1 (at least 2).
void StartProgress(ProgressBar& bar, long count);
// Moves the bar to value while it is below the maximum, then lets pending window events run.
void AdvanceProgress(ProgressBar& bar, long value);
void HideProgress(ProgressBar& bar);

} // namespace quillon::jobs
