#pragma once

#include "app/Commands.h"

namespace quillon::app {

// Connects the layers that meet only in the program: the printers the system offers to the
// surface (what they offer, and printing to them) and to the options' validation. Call once Qt is
// started as the command needs it.
void installServices(QtNeeds needs);

// Qt wants a private runtime folder and warns on every run without one (a cron job, a CI
// container); gives it the one it would fall back to, made private to this user.
void provideRuntimeFolder();

// Whether the process ends as soon as the command returns, without freeing what it built (the
// program's own main says so). A command may then leave its documents and windows to the
// process's end instead of taking them apart first; in tests, and in builds with a leak
// checker, it frees them as usual.
void setProcessEndsAfterCommand(bool ends);
bool processEndsAfterCommand();

} // namespace quillon::app
