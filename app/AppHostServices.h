#pragma once

#include "host/HostServices.h"

namespace quillon::app {

// What the host entry classes call in the layers above them, for the command line. The toolbars
// belong to the GUI, so there are none here; the VBE selection window is there without a view,
// for the jobs that print a saved selection, and never saves the options.
class AppHostServices : public host::HostServices {
public:
    void loadOptions() override;
    void initialiseIndenter() override;
    void loadKeywords() override;
    bool readTraceOption() override;
    platform::Window* customSelectionWindow(host::HostKind kind) override;
};

} // namespace quillon::app
