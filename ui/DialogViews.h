#pragma once

// The dialogs' Qt views.
namespace quillon::ui {

// From now on the options and export dialogs show their Qt widgets: call once when the GUI
// starts. The command bar opens them with jobs::ShowOptionsDialog and jobs::ShowExportDialog.
void installDialogViews();

} // namespace quillon::ui
