/*
 * Moves the shared run state to the Access host when an application opens and back to the editor's
 * host when it closes.
 */
#include "toolbars/AccessHost.h"

#include "host/RunState.h"
#include "host/VBEQuillon.h"
#include "platform/ErrorTrace.h"
#include "selection/frmAccessCustomSelection.h"
#include "toolbars/frmToolbar.h"

namespace quillon::toolbars {

void startAccessHost(host::HostServices& services,
                     std::shared_ptr<host::model::AccessApplication> access) {
    host::RunState& state = host::runState();
    host::switchHost(host::HostKind::Access);
    // Filled only when empty, so a window already in the run state is kept.
    if (!state.CustomSelectionWindow)
        state.CustomSelectionWindow = services.customSelectionWindow(host::HostKind::Access);
    host::startAccessApplication(services, std::move(access), false);
}

void endAccessHost() {
    host::RunState& state = host::runState();
    // Toolbar and window each get their own ignoringErrors, so an error in one does not skip the
    // resets below.
    platform::ignoringErrors([] { releaseFloatingToolbar(); });
    // Its tree holds the modules of the application that goes.
    platform::ignoringErrors([] { selection::AccessCustomSelection().unload(); });
    state.CurrentAccessModule.reset();
    state.AccessApplication.reset();
    // Only the Access host reads the trace option.
    state.TraceEnabled = false;
    // Without a VBE in the run state there is no editor to return to.
    if (state.HostKind == host::HostKind::Access && state.HostVBE)
        host::switchHost(host::HostKind::VBE);
}

} // namespace quillon::toolbars
