/*
 * Tests frmColorPalette on its own, without a picker around it: layout, hit testing, cell colours
 * and names, system mode, tool tips, mouse and keyboard handling, the colour dialog and the custom
 * colours. Cells are known by number: 1 is the default button, 2 to 49 the grid, 50 to 57 the
 * custom row, 58 and 59 the mode buttons and 60 the dialog button. Interactive tests pass their
 * actions to whileOpen, which runs them inside the modal loop; IsCanceled and SelectedColor are
 * read after it returns. The custom colours are reached through static functions and so are shared
 * between palettes.
 */
#include <huepane/frmColorPalette.h>

#include "CustomColorList_p.h"
#include "PaletteDriver.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace huepane;
using namespace huepane::test;

namespace {

// What SelectedColor holds when nothing was chosen. No cell colour in these tests has this value,
// and white is 0x00FFFFFF, so the two cannot be confused.
constexpr OleColor NoColor = 0xFFFFFFFF;

// The four switches and the geometry they must produce, in pixels. Parts stack from top to bottom
// and a hidden part leaves no gap, so each top depends on which parts above it are shown.
struct LayoutCase {
    bool ShowDefault;
    bool ShowCustomColors;
    bool ShowSysColorButton;
    bool ShowMoreColors;
    int GridTop;    // top of cell 2
    int CustomTop;  // top of the custom row, -1 when hidden
    int ButtonsTop; // top of "Normal" and "System", -1 when hidden
    int MoreTop;    // top of the colour dialog button, -1 when hidden
    int Height;
};

// Builds the case name from the visible parts, such as "DefaultMore". With nothing shown the
// result would be empty, which GoogleTest does not accept as a name, hence "GridOnly".
std::string layoutName(const LayoutCase& c) {
    std::string name;
    name += c.ShowDefault ? "Default" : "";
    name += c.ShowCustomColors ? "Custom" : "";
    name += c.ShowSysColorButton ? "System" : "";
    name += c.ShowMoreColors ? "More" : "";
    return name.empty() ? "GridOnly" : name;
}

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << layoutName(c);
}

class PaletteLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PaletteLayoutTest, placesEveryCellForTheShownParts) {
    const LayoutCase& c = GetParam();
    frmColorPalette palette;
    palette.setShowDefault(c.ShowDefault);
    palette.setShowCustomColors(c.ShowCustomColors);
    palette.setShowSysColorButton(c.ShowSysColorButton);
    palette.setShowMoreColors(c.ShowMoreColors);

    // The width is fixed: eight cells at a pitch of 17 less the last gap make 135, plus a margin
    // of 4 on both sides gives 143.
    EXPECT_EQ(palette.size(), QSize(143, c.Height));
    EXPECT_EQ(palette.cellRect(1), c.ShowDefault ? QRect(4, 4, 135, 22) : QRect());
    // Numbering runs row by row, eight to a row. Cell 19 gives 17, so column 1 and row 2, at x =
    // 21 and 34 pixels below the top of the grid.
    for (int n = 2; n <= 49; ++n) {
        const int column = (n - 2) % 8;
        const int row = (n - 2) / 8;
        EXPECT_EQ(palette.cellRect(n), QRect(4 + 17 * column, c.GridTop + 17 * row, 16, 16))
            << "cell " << n;
    }
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(palette.cellRect(50 + k),
                  c.CustomTop < 0 ? QRect() : QRect(4 + 17 * k, c.CustomTop, 16, 16))
            << "custom cell " << 50 + k;
    }
    EXPECT_EQ(palette.cellRect(58), c.ButtonsTop < 0 ? QRect() : QRect(4, c.ButtonsTop, 64, 20));
    EXPECT_EQ(palette.cellRect(59), c.ButtonsTop < 0 ? QRect() : QRect(75, c.ButtonsTop, 64, 20));
    EXPECT_EQ(palette.cellRect(60), c.MoreTop < 0 ? QRect() : QRect(4, c.MoreTop, 135, 20));
}

// All sixteen combinations of the four switches. With everything shown, the grid starts at 30 and
// takes 6 * 17 = 102, a gap of 4 puts the custom row at 136, and the last button ends at 179 + 20
// = 199, so the height is 203. Hiding the default button moves the rest up by 26.
INSTANTIATE_TEST_SUITE_P(
    EveryShowCombination, PaletteLayoutTest,
    ::testing::Values(LayoutCase{true, true, true, true, 30, 136, 157, 179, 203},
                      LayoutCase{true, true, true, false, 30, 136, 157, -1, 181},
                      LayoutCase{true, true, false, true, 30, 136, -1, 157, 181},
                      LayoutCase{true, true, false, false, 30, 136, -1, -1, 156},
                      LayoutCase{true, false, true, true, 30, -1, 136, 158, 182},
                      LayoutCase{true, false, true, false, 30, -1, 136, -1, 160},
                      LayoutCase{true, false, false, true, 30, -1, -1, 136, 160},
                      LayoutCase{true, false, false, false, 30, -1, -1, -1, 135},
                      LayoutCase{false, true, true, true, 4, 110, 131, 153, 177},
                      LayoutCase{false, true, true, false, 4, 110, 131, -1, 155},
                      LayoutCase{false, true, false, true, 4, 110, -1, 131, 155},
                      LayoutCase{false, true, false, false, 4, 110, -1, -1, 130},
                      LayoutCase{false, false, true, true, 4, -1, 110, 132, 156},
                      LayoutCase{false, false, true, false, 4, -1, 110, -1, 134},
                      LayoutCase{false, false, false, true, 4, -1, -1, 110, 134},
                      LayoutCase{false, false, false, false, 4, -1, -1, -1, 109}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return layoutName(info.param); });

TEST(PaletteCells, hitTestIncludesTheRightAndBottomEdgesAndSkipsTheGaps) {
    frmColorPalette palette;
    const QRect first = palette.cellRect(2); // 4,30 to 20,46 (right and bottom outside)
    EXPECT_EQ(palette.cellAt(first.topLeft()), 2);
    // QRect::contains would reject (20, 46), as the last pixel inside the cell is (19, 45). The
    // hit test takes in one more pixel on the right and bottom, which here fills the gap before
    // the next cell at x = 21.
    EXPECT_EQ(palette.cellAt(QPoint(20, 46)), 2) << "the far corner belongs to the cell";
    EXPECT_EQ(palette.cellAt(QPoint(21, 30)), 3);
    EXPECT_EQ(palette.cellAt(QPoint(68, 160)), 58);
    // The Normal button covers 4 to 68 with its edge included and System begins at 75, so 71
    // belongs to neither.
    EXPECT_EQ(palette.cellAt(QPoint(71, 160)), -1) << "between Normal and System";
    EXPECT_EQ(palette.cellAt(QPoint(75, 160)), 59);
    EXPECT_EQ(palette.cellAt(QPoint(2, 2)), -1) << "the border";
    EXPECT_EQ(palette.cellAt(QPoint(-5, 40)), -1);
}

// Grid colours are OLE values, so 0x000080 is a dark red and not a blue. Plain grid cells return
// an empty name, and a tool tip then has nothing to show.
TEST(PaletteCells, holdTheGridColoursAndTheirNames) {
    frmColorPalette palette;
    palette.setDefaultColor(0x123456);
    EXPECT_EQ(palette.cellColor(1), 0x123456u);
    EXPECT_EQ(palette.cellColor(2), 0xFFFFFFu);
    EXPECT_EQ(palette.cellColor(19), 0x0000FFu) << "row 3, column 2: red";
    EXPECT_EQ(palette.cellColor(35), 0x000080u) << "row 5, column 2";
    EXPECT_EQ(palette.cellColor(49), 0x400040u);
    EXPECT_EQ(palette.cellName(1), "Default");
    EXPECT_EQ(palette.cellName(50), "Custom Color 1");
    EXPECT_EQ(palette.cellName(57), "Custom Color 8");
    EXPECT_EQ(palette.cellName(58), "Normal Colors");
    EXPECT_EQ(palette.cellName(59), "System Colors");
    EXPECT_EQ(palette.cellName(60), "Show Color Dialog");
    EXPECT_EQ(palette.cellName(10), "") << "plain colours have no name";
}

TEST(PaletteSystemMode, systemButtonSwapsTheGridForSystemColoursAndNormalSwapsBack) {
    frmColorPalette palette;
    const bool open = whileOpen(palette, [](frmColorPalette& p) {
        mouseClick(&p, p.cellRect(59).center());
        // An ASSERT inside the actions leaves only this lambda. whileOpen still closes the palette
        // and the checks after it still run.
        ASSERT_TRUE(p.isSystemMode());
        EXPECT_EQ(p.cellColor(2), 0x80000000u);
        // In system mode cell n holds index n - 2, so cell 26 is index 24 (0x18), the last one.
        // The remaining 23 grid cells turn white.
        EXPECT_EQ(p.cellColor(26), 0x80000018u);
        EXPECT_EQ(p.cellColor(27), 0xFFFFFFu) << "past the 25 system colours: white";
        EXPECT_EQ(p.cellColor(49), 0xFFFFFFu);
        EXPECT_EQ(p.cellName(2), "Scroll Bars");
        EXPECT_EQ(p.cellName(5), "Inactive Titl Bar");
        EXPECT_EQ(p.cellName(26), "ToolTip");
        mouseClick(&p, p.cellRect(59).center());
        EXPECT_TRUE(p.isSystemMode()) << "System again changes nothing";
        mouseClick(&p, p.cellRect(58).center());
        EXPECT_FALSE(p.isSystemMode());
        EXPECT_EQ(p.cellColor(2), 0xFFFFFFu);
        EXPECT_EQ(p.cellColor(19), 0x0000FFu);
    });
    EXPECT_TRUE(open) << "the mode buttons leave the palette open";
    // The palette was closed from outside without a choice, and that counts as cancelled.
    EXPECT_TRUE(palette.IsCanceled());
}

// The palette returns the system colour value itself and not the colour it is drawn with, so that
// the choice keeps following the user's colours. Index 13 is cell 15 and gives 0x8000000D.
TEST(PaletteSystemMode, aSystemCellHandsBackTheSystemColourValue) {
    frmColorPalette palette;
    whileOpen(palette, [](frmColorPalette& p) {
        mouseClick(&p, p.cellRect(59).center());
        mouseClick(&p, p.cellRect(2 + 13).center()); // Highlight
    });
    EXPECT_FALSE(palette.IsCanceled());
    EXPECT_EQ(palette.SelectedColor(), 0x8000000Du);
}

// The tip the palette shows for a point, or "" for none.
QString tipAt(frmColorPalette& palette, const QPoint& point) {
    QToolTip::hideText(); // the tip fades out after a moment
    // Waits up to two seconds while events are processed. If the old tip will not go away, the
    // returned text matches no expected name, so the caller's check fails instead of reading a
    // stale tip.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return QStringLiteral("(the previous tip stays up)");
    // The help event is sent directly, which avoids waiting for the hover delay. It needs the
    // point in both widget and screen coordinates.
    QHelpEvent help(QEvent::ToolTip, point, palette.mapToGlobal(point));
    QApplication::sendEvent(&palette, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Uses system mode because its cells have names. Cell 40 would be index 38, past the last system
// colour, so it has no name and must bring up no tip. The switch takes effect on a palette that is
// already open.
TEST(PaletteToolTips, showTheCellNamesUnlessTurnedOff) {
    frmColorPalette palette;
    whileOpen(palette, [](frmColorPalette& p) {
        mouseClick(&p, p.cellRect(59).center());
        EXPECT_EQ(tipAt(p, p.cellRect(5).center()), "Inactive Titl Bar");
        EXPECT_EQ(tipAt(p, p.cellRect(40).center()), "") << "the blank cells have no name";
        p.setShowToolTips(false);
        EXPECT_EQ(tipAt(p, p.cellRect(5).center()), "");
    });
}

TEST(PaletteMouse, tracksTheHotCellAndPressesIt) {
    frmColorPalette palette;
    whileOpen(palette, [](frmColorPalette& p) {
        mouseMove(&p, p.cellRect(10).center());
        EXPECT_EQ(p.hotCell(), 10);
        mouseMove(&p, p.cellRect(11).center());
        EXPECT_EQ(p.hotCell(), 11);
        mouseMove(&p, QPoint(2, 2));
        EXPECT_EQ(p.hotCell(), -1);
        mouseMove(&p, p.cellRect(12).center());
        mousePress(&p, p.cellRect(12).center());
        EXPECT_EQ(p.pressedCell(), 12);
        mouseMove(&p, p.cellRect(13).center(), Qt::LeftButton);
        // While a cell is pressed it keeps both states, even with the pointer over its neighbour.
        // Dragging therefore cannot move the press to another cell.
        EXPECT_EQ(p.hotCell(), 12) << "nothing else turns hot while a cell is pressed";
        EXPECT_EQ(p.pressedCell(), 12);
    });
}

// The release both chooses and closes, so `open` is false before the driver gets to hide the
// palette.
TEST(PaletteMouse, releasingOnThePressedCellChoosesItsColour) {
    frmColorPalette palette;
    const bool open =
        whileOpen(palette, [](frmColorPalette& p) { mouseClick(&p, p.cellRect(19).center()); });
    EXPECT_FALSE(open);
    EXPECT_FALSE(palette.IsCanceled());
    EXPECT_EQ(palette.SelectedColor(), 0x0000FFu);
}

// The default may be a system colour, and it must come back as the same value instead of a
// translated RGB colour.
TEST(PaletteMouse, theDefaultButtonChoosesTheDefaultColour) {
    frmColorPalette palette;
    palette.setDefaultColor(0x8000000F);
    whileOpen(palette, [](frmColorPalette& p) { mouseClick(&p, p.cellRect(1).center()); });
    EXPECT_FALSE(palette.IsCanceled());
    EXPECT_EQ(palette.SelectedColor(), 0x8000000Fu);
}

// Neither the cell that was pressed nor the one under the release is chosen. The pressed state has
// to be cleared, or the next release could act on a stale cell.
TEST(PaletteMouse, pressingMovingOffAndReleasingInsideChoosesNothingAndStaysOpen) {
    frmColorPalette palette;
    const bool open = whileOpen(palette, [](frmColorPalette& p) {
        mouseMove(&p, p.cellRect(19).center());
        mousePress(&p, p.cellRect(19).center());
        mouseMove(&p, p.cellRect(30).center(), Qt::LeftButton);
        mouseRelease(&p, p.cellRect(30).center());
        EXPECT_EQ(p.pressedCell(), -1);
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(palette.IsCanceled());
}

// x = 200 is past the palette's width of 143. A release out there closes it even though the press
// began on a cell, unlike a release on another cell, which leaves it open.
TEST(PaletteMouse, releasingOutsideCancels) {
    frmColorPalette palette;
    const bool open = whileOpen(palette, [](frmColorPalette& p) {
        mouseMove(&p, p.cellRect(19).center());
        mousePress(&p, p.cellRect(19).center());
        mouseRelease(&p, QPoint(200, 40)); // dragged off the palette
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(palette.IsCanceled());
    EXPECT_EQ(palette.SelectedColor(), NoColor);
}

// The press alone must not close the palette. If it did, the matching release would go to whatever
// lies underneath.
TEST(PaletteMouse, aClickOutsideClosesOnItsRelease) {
    frmColorPalette palette;
    bool openAfterPress = false;
    const bool open = whileOpen(palette, [&](frmColorPalette& p) {
        mouseMove(&p, QPoint(-30, 250));
        mousePress(&p, QPoint(-30, 250));
        openAfterPress = p.isVisible();
        mouseRelease(&p, QPoint(-30, 250));
    });
    EXPECT_TRUE(openAfterPress);
    EXPECT_FALSE(open);
    EXPECT_TRUE(palette.IsCanceled());
}

// Only the left button chooses. The right click must not close the palette either, because its
// release is inside.
TEST(PaletteMouse, aRightClickOnACellChoosesNothing) {
    frmColorPalette palette;
    const bool open = whileOpen(palette, [](frmColorPalette& p) {
        mouseMove(&p, p.cellRect(19).center());
        mousePress(&p, p.cellRect(19).center(), Qt::RightButton);
        mouseRelease(&p, p.cellRect(19).center(), Qt::RightButton);
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(palette.IsCanceled());
}

TEST(PaletteKeyboard, escapeCancels) {
    frmColorPalette palette;
    const bool open = whileOpen(palette, [](frmColorPalette& p) {
        // Makes a cell hot first, to show that Escape does not pick the highlighted cell.
        mouseMove(&p, p.cellRect(19).center());
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(palette.IsCanceled());
}

// Walks the same route as the picker's keyboard test and adds the left boundary: Left on the first
// column stays put and does not wrap to the row's end. It finishes with Return, where the other
// test uses the keypad's Enter.
TEST(PaletteKeyboard, arrowsMoveTheHotCellAndEnterChoosesIt) {
    frmColorPalette palette;
    whileOpen(palette, [](frmColorPalette& p) {
        QTest::keyClick(&p, Qt::Key_Down);
        EXPECT_EQ(p.hotCell(), 1) << "the first key lands on the first cell";
        QTest::keyClick(&p, Qt::Key_Down);
        EXPECT_GE(p.hotCell(), 2);
        EXPECT_LE(p.hotCell(), 9) << "from the default button into the grid's first row";
        while (p.hotCell() != 2)
            QTest::keyClick(&p, Qt::Key_Left);
        QTest::keyClick(&p, Qt::Key_Left);
        EXPECT_EQ(p.hotCell(), 2) << "nothing to the left of the first column";
        QTest::keyClick(&p, Qt::Key_Down);
        QTest::keyClick(&p, Qt::Key_Down);
        QTest::keyClick(&p, Qt::Key_Right);
        EXPECT_EQ(p.hotCell(), 19);
        QTest::keyClick(&p, Qt::Key_Return);
    });
    EXPECT_FALSE(palette.IsCanceled());
    EXPECT_EQ(palette.SelectedColor(), 0x0000FFu);
}

// Moving down keeps to the column: 49 is column 7, below it is 57, the eighth custom cell, and
// below that the right-hand button, 59. Switching to system mode keeps the hot cell, so the next
// Down goes on from 59 to 60.
TEST(PaletteKeyboard, arrowsReachTheCustomRowAndTheButtons) {
    frmColorPalette palette;
    whileOpen(palette, [](frmColorPalette& p) {
        mouseMove(&p, p.cellRect(49).center()); // last grid row, last column
        QTest::keyClick(&p, Qt::Key_Down);
        EXPECT_EQ(p.hotCell(), 57);
        QTest::keyClick(&p, Qt::Key_Down);
        EXPECT_EQ(p.hotCell(), 59);
        QTest::keyClick(&p, Qt::Key_Space); // System: the palette stays open
        EXPECT_TRUE(p.isSystemMode());
        QTest::keyClick(&p, Qt::Key_Down);
        EXPECT_EQ(p.hotCell(), 60);
    });
}

TEST(PaletteColorDialog, aConfirmedColourIsChosenAndJoinsTheCustomColours) {
    ScriptedColorDialog dialog;
    dialog.Answer = QColor(0x12, 0x34, 0x56);
    QWidget owner;
    // Declared after its owner so that it is destroyed first; the owner would otherwise try to
    // delete a palette that lives on the stack. The dialog must be given this owner as its parent.
    frmColorPalette palette(&owner);
    const bool open =
        whileOpen(palette, [](frmColorPalette& p) { mouseClick(&p, p.cellRect(60).center()); });
    EXPECT_EQ(dialog.Calls, 1);
    EXPECT_EQ(dialog.Owner, &owner);
    EXPECT_FALSE(open);
    EXPECT_FALSE(palette.IsCanceled());
    EXPECT_EQ(palette.SelectedColor(), 0x563412u);
    ASSERT_TRUE(frmColorPalette::customColors().contains(0x563412u));
    // The slot is looked up because the list is shared, and colours added earlier in the same
    // process may already fill the first slots. The index counts from 0, so slot 0 is cell 50.
    const int slot = int(frmColorPalette::customColors().indexOf(0x563412u));
    EXPECT_EQ(palette.cellColor(50 + slot), 0x563412u) << "its custom cell shows it";
}

TEST(PaletteColorDialog, cancellingTheDialogClosesThePaletteCancelled) {
    ScriptedColorDialog dialog;
    // A copy of the shared list, compared as a whole afterwards, so the test holds whatever the
    // list already contains.
    const QList<OleColor> before = frmColorPalette::customColors();
    frmColorPalette palette;
    const bool open =
        whileOpen(palette, [](frmColorPalette& p) { mouseClick(&p, p.cellRect(60).center()); });
    EXPECT_EQ(dialog.Calls, 1);
    EXPECT_FALSE(open);
    EXPECT_TRUE(palette.IsCanceled());
    EXPECT_EQ(palette.SelectedColor(), NoColor);
    EXPECT_EQ(frmColorPalette::customColors(), before);
}

// Reuses one palette three times. The second opening must not see the red chosen in the first, and
// it ends in system mode, which the third must not inherit.
TEST(PaletteLifecycle, eachShowStartsFreshInNormalMode) {
    frmColorPalette palette;
    whileOpen(palette, [](frmColorPalette& p) { mouseClick(&p, p.cellRect(19).center()); });
    ASSERT_FALSE(palette.IsCanceled());
    whileOpen(palette, [](frmColorPalette& p) {
        EXPECT_TRUE(p.IsCanceled());
        EXPECT_EQ(p.SelectedColor(), NoColor);
        EXPECT_EQ(p.hotCell(), -1);
        mouseClick(&p, p.cellRect(59).center());
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    whileOpen(palette, [](frmColorPalette& p) { EXPECT_FALSE(p.isSystemMode()); });
}

// Works on a list of its own, since the shared one may already hold colours. Slots count from 1
// and lastSlot is 0 while the list is empty. After the eighth entry writing starts again at slot
// 1, so 9 replaces 1 and 10 replaces 2, while the other slots keep their places.
TEST(CustomColorList, growsToEightThenOverwritesTheOldest) {
    detail::CustomColorList list;
    EXPECT_EQ(list.lastSlot(), 0);
    EXPECT_EQ(list.color(1), 0xFFFFFFu) << "an unwritten slot shows white";
    for (OleColor c = 1; c <= 8; ++c)
        list.add(c);
    EXPECT_EQ(list.colors(), (QList<OleColor>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(list.lastSlot(), 8);
    list.add(9);
    EXPECT_EQ(list.colors(), (QList<OleColor>{9, 2, 3, 4, 5, 6, 7, 8}))
        << "the ninth replaces slot 1";
    EXPECT_EQ(list.lastSlot(), 1);
    list.add(10);
    EXPECT_EQ(list.color(2), 10u);
}

} // namespace
