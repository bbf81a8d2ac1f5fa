/*
 * Turns picture descriptions and toolbar commands into Qt pixmaps and icons, drawing on bundled
 * resources, the desktop's icon theme or a file on disk.
 */
#include "ui/Pictures.h"

#include "host/basCommonRoutines.h"

#include <QFile>

namespace quillon::ui {
namespace {

// The desktop theme's icon wins; the bundled file serves when the theme has none by that name.
QIcon themed(const char* themeName, const char* bundled) {
    return QIcon::fromTheme(QString::fromLatin1(themeName),
                            QIcon(QStringLiteral(":/quillon/icons/") + QLatin1String(bundled)));
}

} // namespace

// A known resource id takes precedence over the path. With neither a known id nor an existing
// file, the result is a null pixmap.
QPixmap picturePixmap(const platform::Picture& picture) {
    switch (picture.ResourceId) {
    case host::ResourceBanner:
        return QPixmap(QStringLiteral(":/quillon/banner.svg"));
    case host::ResourceApplicationIcon:
        return applicationIcon().pixmap(64, 64);
    default:
        break;
    }
    if (!picture.Path.empty() && QFile::exists(QString::fromStdString(picture.Path)))
        return QPixmap(QString::fromStdString(picture.Path));
    return {};
}

QIcon applicationIcon() {
    return QIcon(QStringLiteral(":/quillon/quillon.svg"));
}

QIcon commandIcon(toolbars::ToolbarCommand command) {
    using C = toolbars::ToolbarCommand;
    switch (command) {
    case C::Options:
        return themed("preferences-system", "options.svg");
    case C::Preview:
        return themed("document-print-preview", "preview.svg");
    case C::Print:
        return themed("document-print", "print.svg");
    case C::Export:
        return themed("document-export", "export.svg");
    case C::Help:
        return themed("help-contents", "help.svg");
    // These commands get a null icon. Without a default label, compilers can warn when a new
    // command is not handled.
    case C::PrintWhat:
    case C::About:
        break;
    }
    return {};
}

QIcon openIcon() {
    return themed("document-open", "open.svg");
}

QIcon closeProjectIcon() {
    return themed("document-close", "close.svg");
}

} // namespace quillon::ui
