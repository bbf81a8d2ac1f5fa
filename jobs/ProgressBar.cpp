#include "jobs/ProgressBar.h"

#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"

#include <algorithm>
#include <climits>

namespace quillon::jobs {
namespace {

int clampToInt(long value) {
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

} // namespace

// A failing bar never stops the job that moves it: the progress steps ignore their errors.

void ProgressBar::setState(const ProgressBarState& state) {
    m_state = state;
    if (m_listener)
        m_listener(m_state);
}

void StartProgress(ProgressBar& bar, long count) {
    platform::ignoringErrors([&] {
        ProgressBarState state;
        state.Minimum = 1;
        state.Maximum = std::max(clampToInt(count + 1), 2);
        state.Value = 1;
        state.Visible = true;
        bar.setState(state);
    });
}

void AdvanceProgress(ProgressBar& bar, long value) {
    platform::ignoringErrors([&] {
        if (value < bar.state().Maximum) {
            ProgressBarState state = bar.state();
            state.Value = clampToInt(value);
            bar.setState(state);
        }
        platform::pumpEvents();
    });
}

void HideProgress(ProgressBar& bar) {
    platform::ignoringErrors([&] {
        ProgressBarState state = bar.state();
        state.Visible = false;
        bar.setState(state);
    });
}

} // namespace quillon::jobs
