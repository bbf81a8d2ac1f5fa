#pragma once

// The Qt views of the windows this folder implements.
namespace quillon::ui {

// Installs the views of the code browser, the command bar (a tool bar of the browser window
// open), the floating toolbar of an Access folder, the About and wrong-version windows, the
// options and export dialogs (the bar's Options and Export), and opens Help's manual with the
// desktop's browser. Call once the QApplication exists.
void installViews();

} // namespace quillon::ui
