#pragma once

#include "host/HostServices.h"

namespace quillon::app {

// What the host entry classes call in the layers above them, for the command line. The toolbars
// and the custom selection windows belong to the GUI, so there are none here.
class AppHostServices : public host::HostServices {
public:
    void loadOptions() override;
    void initialiseIndenter() override;
    void loadKeywords() override;
    bool readTraceOption() override;
};

} // namespace quillon::app
