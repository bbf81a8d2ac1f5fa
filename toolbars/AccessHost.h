#pragma once

#include "host/HostServices.h"
#include "host/model/Access.h"

#include <memory>

// The Access host beside the editor in the desktop program: a folder of Access text exports open
// in the code browser is the Access application, with its floating toolbar, its selection window
// and its preview window, while the editor's documents keep their command bar.
namespace quillon::toolbars {

// The start-up of the Access entry class for an application opened in a program whose options,
// indenter and keywords are loaded already: the Access selection window, the trace option, the
// application in the run state and the floating toolbar (HostServices::showFloatingToolbar). The
// options are not read again, so the choices made in the windows so far stay.
void startAccessHost(host::HostServices& services,
                     std::shared_ptr<host::model::AccessApplication> access);
// The Access application is closed: its floating toolbar (position saved) and selection window
// go, and the editor's host takes the run state back.
void endAccessHost();

} // namespace quillon::toolbars
