#include "app/AppHostServices.h"

#include "composition/IndenterOptions.h"
#include "options/clsOptions.h"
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
    // Access jobs do not run on the command line yet.
    if (kind != host::HostKind::VBE)
        return nullptr;
    selection::frmVBECustomSelection& window = selection::VBECustomSelection();
    window.setSavesOptionsOnUnload(false);
    return &window;
}

} // namespace quillon::app
