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

} // namespace quillon::app
