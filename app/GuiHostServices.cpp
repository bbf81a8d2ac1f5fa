#include "app/GuiHostServices.h"

#include "selection/frmVBECustomSelection.h"
#include "toolbars/clsToolbar.h"

namespace quillon::app {

std::unique_ptr<host::Toolbar> GuiHostServices::createToolbar() {
    return std::make_unique<toolbars::clsToolbar>();
}

platform::Window* GuiHostServices::customSelectionWindow(host::HostKind kind) {
    if (kind != host::HostKind::VBE)
        return nullptr;
    selection::frmVBECustomSelection& window = selection::VBECustomSelection();
    window.setSavesOptionsOnUnload(true);
    return &window;
}

} // namespace quillon::app
