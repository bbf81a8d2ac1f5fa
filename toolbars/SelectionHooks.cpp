/*
 * Connects the selection window and the command bar in both directions. Commands from the window
 * go through BarCommands to the job runner or to the dialog hooks shared with the bar; a
 * print-what change on the bar goes through PrintWhatChanged to the window.
 */
#include "toolbars/SelectionHooks.h"

#include "jobs/JobMessages.h"
#include "jobs/JobRequest.h"
#include "selection/CustomSelection.h"
#include "toolbars/clsToolbar.h"

#include <functional>
#include <memory>

namespace quillon::toolbars {
namespace {

// A running operation is reported before the hook is looked at; an idle program without the hook
// gets a warning instead.
void showDialog(const std::function<void()>& dialog, const char* name) {
    const host::Operation running = host::runState().CurrentOperation;
    if (running != host::Operation::Idle) {
        jobs::showInProgress(running, jobs::InProgressProgress);
        return;
    }
    if (dialog)
        dialog();
    else
        jobs::showWarning(dialogNotAvailableText(name));
}

class BarCommands final : public selection::SelectionCommands {
public:
    void PrintSourceCode(host::HostKind kind, bool preview) override {
        // Each selection window prints its own host's code.
        host::switchHost(kind);
        jobs::runJob(preview ? jobs::JobMode::Preview : jobs::JobMode::Print, {}, kind);
    }
    void showExportDialog() override {
        showDialog(commandHooks().ShowExportDialog, "export dialog");
    }
    void showOptionsDialog() override {
        showDialog(commandHooks().ShowOptionsDialog, "options dialog");
    }
};

} // namespace

void connectSelectionWindow() {
    selection::setSelectionCommands(std::make_shared<BarCommands>());
    // A hook set earlier is kept, whereas the commands above are replaced at every call.
    if (!commandHooks().PrintWhatChanged) {
        commandHooks().PrintWhatChanged = [](int printWhat) {
            // Looked up at each change rather than captured, because there may be no window at
            // that moment.
            selection::SelectionWindow* window = selection::customSelectionWindow();
            if (!window)
                return;
            window->SelectionChanged();
            if (printWhat == selection::PrintWhatCustomSelection)
                window->LoadCustomSelectionTreeview();
        };
    }
}

} // namespace quillon::toolbars
