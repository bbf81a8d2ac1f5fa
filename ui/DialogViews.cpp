/*
 * Ties the options and export dialogs to the Qt classes that show them.
 */
#include "ui/DialogViews.h"

#include "ui/ExportDialog.h"
#include "ui/OptionsDialog.h"

namespace quillon::ui {

void installDialogViews() {
    jobs::frmOptions::useView<OptionsDialog>();
    jobs::frmExport::useView<ExportDialog>();
}

} // namespace quillon::ui
