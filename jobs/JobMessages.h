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

// While a job runs, the refusal of a command that must wait for it: a warning naming the
// operation ("Printing ", "Previewing ", "Exporting ") followed by ending; true then.
bool refuseWhileBusy(std::string_view ending);

} // namespace quillon::jobs
