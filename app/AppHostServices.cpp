/*
 * Passes each request straight on to the options, composition or selection layer and holds no
 * state of its own. The Access kind gets the Access selection window and any other kind the VBE
 * one, both with saving options on unload switched off at every request.
 */
#include "app/AppHostServices.h"

#include "composition/IndenterOptions.h"
#include "options/clsOptions.h"
#include "selection/frmAccessCustomSelection.h"
#include "selection/frmVBECustomSelection.h"

namespace quillon::app {

void AppHostServices::loadOptions() {
    options::loadOptions();
}

void AppHostServices::initialiseIndenter() {
    composition::initialiseIndenter();
}

void AppHostServices::loadKeywords() {
    composition::loadKeywords();
}

bool AppHostServices::readTraceOption() {
    return options::readTraceOption();
}

platform::Window* AppHostServices::customSelectionWindow(host::HostKind kind) {
    if (kind == host::HostKind::Access) {
        selection::frmAccessCustomSelection& window = selection::AccessCustomSelection();
        window.setSavesOptionsOnUnload(false);
        return &window;
    }
    selection::frmVBECustomSelection& window = selection::VBECustomSelection();
    window.setSavesOptionsOnUnload(false);
    return &window;
}

} // namespace quillon::app
