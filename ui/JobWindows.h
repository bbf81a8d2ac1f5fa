#pragma once

// The GUI's views of the job windows: the preview window, the progress windows and the message
// window, and the event pump that lets their clicks through while a job runs. Called once when
// the windows start; until then jobs run with the windows' null views.
namespace quillon::ui {

void installJobWindows();
// Back to the null views (tests).
void removeJobWindows();

} // namespace quillon::ui
