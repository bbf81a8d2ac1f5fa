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

std::string inProgressText(host::Operation operation, std::string_view ending) {
    return operationName(operation).append(ending);
}

void showInProgress(host::Operation operation, std::string_view ending) {
    showWarning(inProgressText(operation, ending));
}

bool refuseWhileBusy(std::string_view ending) {
    const host::Operation operation = host::runState().CurrentOperation;
    if (operation == host::Operation::Idle)
        return false;
    showInProgress(operation, ending);
    return true;
}

} // namespace quillon::jobs
