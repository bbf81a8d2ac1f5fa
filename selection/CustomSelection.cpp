#include "selection/CustomSelection.h"

#include "platform/Window.h"

namespace quillon::selection {
namespace {

std::shared_ptr<SelectionCommands>& installedCommands() {
    static std::shared_ptr<SelectionCommands> commands = std::make_shared<SelectionCommands>();
    return commands;
}

} // namespace

SelectionState& selectionState() {
    static SelectionState state;
    return state;
}

void resetSelection() {
    SelectionState& state = selectionState();
    state.SelectedNodes.clear();
    state.CustomSelectionProjects.clear();
    state.SavedSelections.Clear();
    state.RestoringSelection = false;
}

SelectionWindow* customSelectionWindow() {
    return dynamic_cast<SelectionWindow*>(host::runState().CustomSelectionWindow);
}

SelectionCommands& selectionCommands() {
    return *installedCommands();
}

std::shared_ptr<SelectionCommands>
setSelectionCommands(std::shared_ptr<SelectionCommands> commands) {
    auto previous = std::move(installedCommands());
    installedCommands() = commands ? std::move(commands) : std::make_shared<SelectionCommands>();
    return previous;
}

} // namespace quillon::selection
