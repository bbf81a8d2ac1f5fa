#pragma once

#include "app/AppHostServices.h"

namespace quillon::app {

// The host services of the windows: those of the command line, the command bar, and a custom
// selection window that keeps its options as the user leaves it.
class GuiHostServices : public AppHostServices {
public:
    std::unique_ptr<host::Toolbar> createToolbar() override;
    platform::Window* customSelectionWindow(host::HostKind kind) override;
};

} // namespace quillon::app
