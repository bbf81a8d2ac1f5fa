#pragma once

#include "platform/Window.h"
#include "toolbars/clsToolbar.h"

#include <QIcon>
#include <QPixmap>

// The program's pictures: its resources by number, and the icons of its commands.
namespace quillon::ui {

// A resource of the program (the banner, the application icon) or a picture file; a null pixmap
// when there is none.
QPixmap picturePixmap(const platform::Picture& picture);
QIcon applicationIcon();
// The desktop theme's icon of a command, else the bundled one; null for commands without one.
QIcon commandIcon(toolbars::ToolbarCommand command);
// The browser's own commands.
QIcon openIcon();
QIcon closeProjectIcon();

} // namespace quillon::ui
