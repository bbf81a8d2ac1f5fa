#include "app/GuiHostServices.h"

#include "toolbars/clsToolbar.h"

namespace quillon::app {

std::unique_ptr<host::Toolbar> GuiHostServices::createToolbar() {
    return std::make_unique<toolbars::clsToolbar>();
}

} // namespace quillon::app
