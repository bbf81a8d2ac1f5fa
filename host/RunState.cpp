#include "host/RunState.h"

namespace quillon::host {

RunState& runState() {
    static RunState state;
    return state;
}

void resetRunState() {
    runState() = RunState();
}

} // namespace quillon::host
