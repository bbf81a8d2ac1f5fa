#pragma once

#include "app/AppHostServices.h"

namespace quillon::app {

// The host services of the windows: those of the command line, the command bar, the floating
// toolbar of an Access folder, and custom selection windows that keep their options as the user
// leaves them.
class GuiHostServices : public AppHostServices {
public:
    std::unique_ptr<host::Toolbar> createToolbar() override;
    platform::Window* customSelectionWindow(host::HostKind kind) override;
    void showFloatingToolbar() override;
};

} // namespace quillon::app
