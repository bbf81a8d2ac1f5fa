#pragma once

// The desktop program ends on SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C in its
// terminal) the way it ends on File > Exit: the event loop returns, the windows unload and store
// their placement. A job in progress is asked to cancel first. A second signal while that is
// under way ends the process at once, as the signal would by default.
namespace quillon::ui {

// Needs the QApplication; call once.
void quitOnTerminationSignals();

} // namespace quillon::ui
