// Where dialogs open: over their owner, whole on the screen.
#include "ui/FormWidgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QRect screenRoom() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::unique_ptr<QWidget> shownAt(const QRect& geometry) {
    auto widget = std::make_unique<QWidget>();
    widget->setGeometry(geometry);
    widget->show();
    return widget;
}

TEST(PlaceOver, centresOverTheOwnerAndKeepsTheDialogOnTheScreen) {
    const QRect room = screenRoom();
    struct Case {
        const char* Name;
        QRect Owner;
        QPoint WantedCentre; // of the dialog, 120 x 80 pixels
    };
    const QPoint corner = room.bottomRight();
    const Case cases[] = {
        {"owner inside the screen", QRect(room.left() + 30, room.top() + 40, 300, 200),
         QPoint(room.left() + 30 + 150, room.top() + 40 + 100)},
        // Centred over an owner hanging off the bottom right corner, it would leave the screen.
        {"owner off the corner", QRect(corner.x() - 50, corner.y() - 30, 300, 200),
         QPoint(corner.x() + 1 - 60, corner.y() + 1 - 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto owner = shownAt(c.Owner);
        QWidget dialog;
        dialog.setFixedSize(120, 80);
        quillon::ui::placeOver(dialog, owner.get());
        const QRect placed = dialog.frameGeometry();
        EXPECT_LE((placed.center() - c.WantedCentre).manhattanLength(), 2)
            << placed.center().x() << "," << placed.center().y();
        EXPECT_TRUE(room.contains(placed));
    }
}

TEST(PlaceOver, withoutAnOwnerTheDialogIsCentredOnTheScreen) {
    QWidget dialog;
    dialog.setFixedSize(120, 80);
    const auto hidden = std::make_unique<QWidget>(); // never shown: no owner to centre on
    if (QApplication::activeWindow())
        GTEST_SKIP() << "another window is active";
    quillon::ui::placeOver(dialog, hidden.get());
    EXPECT_LE((dialog.frameGeometry().center() - screenRoom().center()).manhattanLength(), 2);
}

} // namespace
