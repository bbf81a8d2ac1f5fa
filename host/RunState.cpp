#include "host/RunState.h"

#include <array>

namespace quillon::host {
namespace {

// The selection windows of the hosts that are not in the run state now, by host kind.
std::array<platform::Window*, 3>& parkedSelectionWindows() {
    static std::array<platform::Window*, 3> windows{};
    return windows;
}

} // namespace

RunState& runState() {
    static RunState state;
    return state;
}

void resetRunState() {
    runState() = RunState();
    parkedSelectionWindows() = {};
}

void switchHost(host::HostKind kind) {
    RunState& state = runState();
    if (state.HostKind == kind || state.CurrentOperation != Operation::Idle)
        return;
    auto& parked = parkedSelectionWindows();
    if (state.HostKind != host::HostKind::None) {
        parked[static_cast<std::size_t>(state.HostKind)] = state.CustomSelectionWindow;
        state.CustomSelectionWindow = parked[static_cast<std::size_t>(kind)];
    }
    state.HostKind = kind;
}

} // namespace quillon::host
