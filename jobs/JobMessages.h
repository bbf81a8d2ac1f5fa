#pragma once

#include "host/RunState.h"
#include "platform/UserInterface.h"

#include <string>
#include <string_view>

// The message boxes of the print jobs, titled with the application's title.
namespace quillon::jobs {

// A system-modal box in the foreground: the checks before a job and its failures.
void showSystemModal(const std::string& text,
                     platform::MessageIcon icon = platform::MessageIcon::Information);
// A warning box.
void showWarning(const std::string& text);
// An error box.
void showError(const std::string& text);
// A box with only an OK button and no icon.
void showPlain(const std::string& text);
// The start of the warnings that refuse a second job: "Printing ", "Previewing ", "Exporting "
// (empty when idle).
std::string operationName(host::Operation operation);

// The endings of the refusal of a command while a job runs: the print, preview and export
// requests say " is in progress progress", the options commands " is in progress".
inline constexpr std::string_view InProgressProgress = " is in progress progress";
inline constexpr std::string_view InProgress = " is in progress";
// "Printing ", "Previewing " or "Exporting " for the operation running, and the ending.
std::string inProgressText(host::Operation operation, std::string_view ending);
// The warning box of that refusal.
void showInProgress(host::Operation operation, std::string_view ending);
// While a job runs, the refusal of a command that must wait for it: a warning naming the
// operation followed by ending; true then.
bool refuseWhileBusy(std::string_view ending);

} // namespace quillon::jobs
