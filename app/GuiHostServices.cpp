/*
 * Supplies the toolbar and selection windows that the windowed program adds to the command line's
 * services.
 */
#include "app/GuiHostServices.h"

#include "selection/frmAccessCustomSelection.h"
#include "selection/frmVBECustomSelection.h"
#include "toolbars/clsToolbar.h"
#include "toolbars/frmToolbar.h"

namespace quillon::app {

std::unique_ptr<host::Toolbar> GuiHostServices::createToolbar() {
    return std::make_unique<toolbars::clsToolbar>();
}

// Every kind but Access gets the editor's window. Both come from accessors that return references,
// so the caller must not delete the pointer. The flag is set again on each request.
platform::Window* GuiHostServices::customSelectionWindow(host::HostKind kind) {
    if (kind == host::HostKind::Access) {
        selection::frmAccessCustomSelection& window = selection::AccessCustomSelection();
        window.setSavesOptionsOnUnload(true);
        return &window;
    }
    selection::frmVBECustomSelection& window = selection::VBECustomSelection();
    window.setSavesOptionsOnUnload(true);
    return &window;
}

void GuiHostServices::showFloatingToolbar() {
    // Its view is installed with the others (ui::installViews); its commands are its own.
    toolbars::floatingToolbar().Show(nullptr);
}

} // namespace quillon::app
