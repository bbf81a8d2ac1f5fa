#include "selection/CustomSelection.h"

namespace quillon::selection {

SelectionState& selectionState() {
    static SelectionState state;
    return state;
}

void resetSelection() {
    selectionState() = SelectionState();
}

} // namespace quillon::selection
