/*
 * Shows the message boxes of the print jobs and refuses a command while a job runs. Each box goes
 * through one helper, which fills a request with the application's title and hands it to the
 * platform's user interface; the callers differ in icon and modality. The busy check reads the
 * shared run state afresh on each call and warns through the same path.
 */
#include "jobs/JobMessages.h"

#include "host/RunState.h"
#include "platform/Version.h"

namespace quillon::jobs {
namespace {

void show(const std::string& text, platform::MessageIcon icon, bool systemModal) {
    platform::MessageBoxRequest request;
    request.Text = text;
    request.Title = std::string(platform::ApplicationTitle);
    request.Icon = icon;
    request.SystemModal = systemModal;
    platform::userInterface().messageBox(request);
}

} // namespace

void showSystemModal(const std::string& text, platform::MessageIcon icon) {
    show(text, icon, true);
}

void showWarning(const std::string& text) {
    show(text, platform::MessageIcon::Warning, false);
}

void showError(const std::string& text) {
    show(text, platform::MessageIcon::Critical, false);
}

void showPlain(const std::string& text) {
    show(text, platform::MessageIcon::None, false);
}

std::string operationName(host::Operation operation) {
    switch (operation) {
    case host::Operation::Printing:
        return "Printing ";
    case host::Operation::Previewing:
        return "Previewing ";
    case host::Operation::Exporting:
        return "Exporting ";
    case host::Operation::Idle:
        break;
    }
    return {};
}

// Idle returns before any text is built, so no box appears. The prefix brings its own trailing
// space: while printing, the ending "is in progress." gives "Printing is in progress.", so an
// ending should not start with a space.
bool refuseWhileBusy(std::string_view ending) {
    std::string text;
    switch (host::runState().CurrentOperation) {
    case host::Operation::Idle:
        return false;
    case host::Operation::Printing:
        text = "Printing ";
        break;
    case host::Operation::Previewing:
        text = "Previewing ";
        break;
    case host::Operation::Exporting:
        text = "Exporting ";
        break;
    }
    showWarning(text.append(ending));
    return true;
}

} // namespace quillon::jobs
