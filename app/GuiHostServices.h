#pragma once

#include "app/AppHostServices.h"

namespace quillon::app {

// The host services of the windows: those of the command line, and the command bar.
class GuiHostServices : public AppHostServices {
public:
    std::unique_ptr<host::Toolbar> createToolbar() override;
};

} // namespace quillon::app
