#pragma once

// Joins the custom selection window to the command bar in the windowed program: the window's
// Preview, Print, Options and Export run what the command bar's buttons run, and a new print-what
// choice on the bar brings the window in line (shown for "Custom Selection", its tree built).
namespace quillon::toolbars {

void connectSelectionWindow();

} // namespace quillon::toolbars
