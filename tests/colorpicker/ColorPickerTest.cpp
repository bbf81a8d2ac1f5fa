/*
 * Drives a ColorPicker through its properties, signals and synthetic input, and checks what it
 * reports, saves, paints and passes to its drop-down, a frmColorPalette. Drop-down tests go
 * through whileDroppedDown: a click or key opens the palette's modal loop, the queued actions run
 * inside that loop, and control returns once the palette has closed. Checks on the palette itself
 * therefore sit inside the actions, while checks on the resulting colour and on Click come
 * afterwards. Painting tests compare grabbed images or single pixels. Colours are OLE values:
 * 0x00BBGGRR, or a system colour index with the top bit set.
 */
#include <huepane/ColorPicker.h>

#include "PaletteDriver.h"

#include <huepane/frmColorPalette.h>

#include <QMetaProperty>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace huepane;
using namespace huepane::test;

namespace {

// Opens the picker's drop-down with `open` and runs the user's actions on it while it is up.
bool whileDroppedDown(ColorPicker& picker, const std::function<void(frmColorPalette&)>& actions,
                      const std::function<void()>& open) {
    // The palette is looked up by a callback rather than passed in, because it is searched for
    // only when the queued actions run, after `open` has had the chance to create it as a child of
    // the picker. If none is found the actions are skipped and the result is false, so a false
    // result alone does not prove that a palette was opened and closed.
    return whileOpen([&] { return picker.findChild<frmColorPalette*>(); }, actions, open);
}

// The user clicks the swatch: the drop-down opens on the release.
std::function<void()> clickOn(ColorPicker& picker) {
    // x = 10 lies on the swatch, well left of the arrow, which starts at x = 65 when the control
    // is 80 pixels wide. The picker is captured by reference and must outlive the returned
    // function.
    return [&picker] { mouseClick(&picker, QPoint(10, picker.height() / 2)); };
}

// Grabbing paints the widget afresh into an image, so the result reflects the current state even
// if the picker was never shown. Two renders can be compared with == only when both pickers have
// the same size.
QImage render(ColorPicker& picker) {
    return picker.grab().toImage();
}

// Samples a point inside the colour area, clear of the sunken edge on the left and the arrow on
// the right. For a control 21 pixels high the sample is at (20, 10).
QRgb swatchPixel(ColorPicker& picker) {
    return render(picker).pixel(20, picker.height() / 2);
}

// Pins the defaults because saveProperties leaves out properties that are at their default:
// changing one would alter what an already saved, shorter bag means when it is loaded. The empty
// map at the end proves that a new control has nothing to store.
TEST(ColorPickerDefaults, aNewControlHasEveryDefaultAndSavesNothing) {
    ColorPicker picker;
    EXPECT_EQ(picker.DefaultColor(), 0xFFFFFFu);
    EXPECT_EQ(picker.Color(), 0xFFFFFFu);
    EXPECT_EQ(picker.Appearance(), ColorPicker::ThreeD);
    EXPECT_EQ(picker.BackColor(), 0x8000000Cu);
    EXPECT_TRUE(picker.ShowDefault());
    EXPECT_TRUE(picker.ShowCustomColors());
    EXPECT_TRUE(picker.ShowMoreColors());
    EXPECT_EQ(picker.DefaultCaption(), "Default");
    EXPECT_EQ(picker.MoreColorsCaption(), "More Colors...");
    EXPECT_TRUE(picker.ShowSysColorButton());
    EXPECT_TRUE(picker.ShowToolTips());
    EXPECT_TRUE(picker.Enabled());
    EXPECT_EQ(picker.height(), 21) << "315 twips at 15 twips per pixel";
    EXPECT_EQ(picker.saveProperties(), QVariantMap());
    EXPECT_STREQ(picker.metaObject()->userProperty().name(), "Color")
        << "Color is the default property";
}

// One property with a value to write. Value has to differ from the default, otherwise there would
// be no entry in the saved bag to check. BagName is separate from Name because the two can differ:
// the Color property is stored as "Value".
struct PropertyCase {
    const char* Name; // the Qt property
    QVariant Value;   // a value other than the default
    const char* BagName;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter in failure
// messages, instead of dumping the struct's bytes.
void PrintTo(const PropertyCase& c, std::ostream* os) {
    *os << c.Name;
}

class ColorPickerPropertyTest : public ::testing::TestWithParam<PropertyCase> {};

// Takes one property through a full round trip: write it by name, check the announcement, save,
// load into a second picker and compare. The comparison reads both pickers through the property
// system, so it covers the stored type as well as the value.
TEST_P(ColorPickerPropertyTest, aWriteIsAnnouncedSavedUnderItsBagNameAndLoadedBack) {
    const PropertyCase& c = GetParam();
    ColorPicker picker;
    QSignalSpy announced(&picker, &ColorPicker::PropertyChanged);
    // setProperty returns true only for a declared property that accepts the value, so a misspelt
    // name in the table stops the test here instead of quietly creating a dynamic property.
    ASSERT_TRUE(picker.setProperty(c.Name, c.Value));
    ASSERT_EQ(announced.count(), 1);
    // The signal carries the bag name, not the Qt name: writing Color announces "Value".
    EXPECT_EQ(announced.at(0).at(0).toString(), c.BagName);

    const QVariantMap bag = picker.saveProperties();
    EXPECT_EQ(bag.keys(), QStringList{c.BagName}) << "every other property is at its default";

    ColorPicker loaded;
    // The spy is attached before the load so that it would catch a signal raised while the values
    // are being applied.
    QSignalSpy loadAnnounced(&loaded, &ColorPicker::PropertyChanged);
    loaded.loadProperties(bag);
    EXPECT_EQ(loaded.property(c.Name), picker.property(c.Name));
    EXPECT_EQ(loadAnnounced.count(), 0) << "loading announces nothing";
}

// A new saved property needs a row here. The last argument names each case after its Qt property,
// which works because GoogleTest wants unique names made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryProperty, ColorPickerPropertyTest,
    ::testing::Values(PropertyCase{"DefaultColor", QVariant(0x123456u), "DefaultColor"},
                      PropertyCase{"Color", QVariant(0x0000FFu), "Value"},
                      PropertyCase{"Appearance", QVariant(int(ColorPicker::Flat)), "Appearance"},
                      PropertyCase{"BackColor", QVariant(0x8000000Fu), "BackColor"},
                      PropertyCase{"ShowDefault", QVariant(false), "ShowDefault"},
                      PropertyCase{"ShowCustomColors", QVariant(false), "ShowCustomColors"},
                      PropertyCase{"ShowMoreColors", QVariant(false), "ShowMoreColors"},
                      PropertyCase{"DefaultCaption", QVariant("Automatic"), "DefaultCaption"},
                      PropertyCase{"MoreColorsCaption", QVariant("Other..."), "MoreColorsCaption"},
                      PropertyCase{"ShowSysColorButton", QVariant(false), "ShowSysColorButton"},
                      PropertyCase{"ShowToolTips", QVariant(false), "ShowToolTips"},
                      PropertyCase{"Enabled", QVariant(false), "Enabled"}),
    [](const ::testing::TestParamInfo<PropertyCase>& info) { return info.param.Name; });

// Loading replaces the whole state and does not merge into it: ShowDefault and Enabled were set to
// false, are absent from the bag, and come back as true. The key "Color" is ignored, so neither
// the old red nor the green in the bag survives. "maybe" cannot be read as a boolean and falls
// back to the default, true.
TEST(ColorPickerBag, missingOrUnreadableValuesLoadAsDefaults) {
    ColorPicker picker;
    picker.setColor(0x0000FF);
    picker.setShowDefault(false);
    picker.setEnabled(false);
    picker.loadProperties(QVariantMap{{"Color", 0x00FF00u}, {"ShowCustomColors", "maybe"}});
    EXPECT_EQ(picker.Color(), 0xFFFFFFu) << "the colour is stored as Value, not Color";
    EXPECT_TRUE(picker.ShowDefault());
    EXPECT_TRUE(picker.ShowCustomColors());
    EXPECT_TRUE(picker.Enabled());
}

// Bag values may arrive as text, as plain numbers or as signed integers, and have to be converted
// on load. A signed 32-bit store keeps 0x8000000F as 2147483663 - 4294967296 = -2147483633, so the
// low 32 bits must be taken unchanged to get the system colour back.
TEST(ColorPickerBag, readsValuesAsOtherStoresKeepThem) {
    ColorPicker picker;
    picker.loadProperties(QVariantMap{{"Value", "255"},
                                      {"BackColor", qint64(-2147483633)}, // 0x8000000F as a Long
                                      {"ShowDefault", "False"},
                                      {"ShowMoreColors", 0},
                                      {"Appearance", "0"}});
    EXPECT_EQ(picker.Color(), 0xFFu);
    EXPECT_EQ(picker.BackColor(), 0x8000000Fu);
    EXPECT_FALSE(picker.ShowDefault());
    EXPECT_FALSE(picker.ShowMoreColors());
    EXPECT_EQ(int(picker.Appearance()), 0) << "an appearance other than 1 or 2 is kept";
    // 0 is a legal stored value that differs from the default appearance, so it has to be written
    // out again rather than dropped.
    EXPECT_EQ(picker.saveProperties().value("Appearance"), QVariant(0));
}

// The minimum is 285 / 15 = 19 pixels, so a requested height of 10 becomes 19 while 40 is left
// alone. Two resize calls give exactly two Resize signals: the correction from 10 to 19 must not
// raise an additional one.
TEST(ColorPickerSize, heightBelow285TwipsSnapsBackAndResizeIsRaised) {
    ColorPicker picker;
    picker.show(); // a hidden widget learns of its size only when shown
    QSignalSpy resized(&picker, &ColorPicker::Resize);
    picker.resize(120, 10);
    EXPECT_EQ(picker.height(), 19) << "285 twips";
    picker.resize(120, 40);
    EXPECT_EQ(picker.height(), 40);
    EXPECT_EQ(resized.count(), 2);
}

// Each palette role gets its own grey level, so a wrong mapping shows up as a wrong number. The
// Disabled text colour is set after the All group, which would otherwise overwrite it, and
// GrayText is expected to come from that disabled entry.
TEST(OleColors, translateToRealColours) {
    QPalette palette;
    palette.setColor(QPalette::All, QPalette::Text, QColor(1, 1, 1));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(2, 2, 2));
    palette.setColor(QPalette::All, QPalette::Button, QColor(3, 3, 3));
    palette.setColor(QPalette::All, QPalette::Dark, QColor(4, 4, 4));
    palette.setColor(QPalette::All, QPalette::Highlight, QColor(5, 5, 5));
    palette.setColor(QPalette::All, QPalette::ToolTipBase, QColor(6, 6, 6));
    palette.setColor(QPalette::All, QPalette::Base, QColor(7, 7, 7));

    EXPECT_EQ(translateColor(0x0000FF, palette), QColor(255, 0, 0)) << "0x00BBGGRR";
    // The lowest byte is red: 0x563412 splits into red 0x12, green 0x34 and blue 0x56. The next
    // check shows that a 0x01 in the top byte does not change the result.
    EXPECT_EQ(translateColor(0x563412, palette), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(translateColor(0x01563412, palette), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(translateColor(systemColor(SystemColor::WindowText), palette), QColor(1, 1, 1));
    EXPECT_EQ(translateColor(systemColor(SystemColor::GrayText), palette), QColor(2, 2, 2));
    EXPECT_EQ(translateColor(systemColor(SystemColor::ButtonFace), palette), QColor(3, 3, 3));
    EXPECT_EQ(translateColor(systemColor(SystemColor::AppWorkspace), palette), QColor(4, 4, 4));
    EXPECT_EQ(translateColor(systemColor(SystemColor::Highlight), palette), QColor(5, 5, 5));
    EXPECT_EQ(translateColor(systemColor(SystemColor::InfoBackground), palette), QColor(6, 6, 6));
    EXPECT_EQ(translateColor(systemColor(SystemColor::Window), palette), QColor(7, 7, 7));
    // The system colour indexes run from 0 to 24 (0x18), so 0x19 is the first one out of range and
    // gives black.
    EXPECT_EQ(translateColor(0x80000019, palette), QColor(Qt::black)) << "beyond the 25";
    EXPECT_EQ(toOleColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
}

// The system colour is set first and the palette replaced afterwards, twice. The swatch has to
// follow each time without another setColor, which fails if the colour is resolved once and
// cached. The last step shows that a plain colour does not depend on the palette.
TEST(ColorPickerPainting, systemColoursComeFromTheWidgetsPaletteAtEachPaint) {
    ColorPicker picker;
    picker.resize(80, 21);
    picker.setColor(systemColor(SystemColor::Highlight));
    QPalette palette = picker.palette();
    palette.setColor(QPalette::All, QPalette::Highlight, QColor(10, 200, 30));
    palette.setColor(QPalette::All, QPalette::Dark, QColor(90, 20, 70));
    picker.setPalette(palette);
    EXPECT_EQ(swatchPixel(picker), qRgb(10, 200, 30));
    EXPECT_EQ(render(picker).pixel(3, 10), qRgb(90, 20, 70))
        << "inside the sunken edge: BackColor, the application workspace";

    palette.setColor(QPalette::All, QPalette::Highlight, QColor(40, 50, 60));
    picker.setPalette(palette);
    EXPECT_EQ(swatchPixel(picker), qRgb(40, 50, 60));

    picker.setColor(0x0000FF);
    EXPECT_EQ(swatchPixel(picker), qRgb(255, 0, 0));
}

TEST(ColorPickerPainting, everyAppearanceButThreeDIsFlatAndFlatShowsNoPress) {
    ColorPicker picker;
    picker.resize(80, 21);
    picker.setAppearance(ColorPicker::Flat);
    const QImage flat = render(picker);
    for (int other : {0, 3, 99}) {
        // Going through the property system with an int lets values that have no enumerator reach
        // the control. The assertion after it confirms that the number is kept and not clamped, so
        // the render comparison really tests that appearance.
        picker.setProperty("Appearance", other);
        ASSERT_EQ(int(picker.Appearance()), other);
        EXPECT_EQ(render(picker), flat) << "appearance " << other;
    }
    mousePress(&picker, picker.arrowRect().center());
    EXPECT_EQ(render(picker), flat) << "pressing the flat arrow changes nothing visible";

    // The control case: a ThreeD picker of the same size must look different, otherwise the
    // equalities above would hold for a picker that ignores its appearance.
    ColorPicker threeD;
    threeD.resize(80, 21);
    EXPECT_NE(render(threeD), flat);
}

// Follows the pushed look of the arrow through press, drag off and return, using `up` and `down`
// as reference images. Once the pointer leaves the arrow, the press is over for good, even though
// the button is still held.
TEST(ColorPickerMouse, theArrowStaysDownUntilThePointerLeavesIt) {
    ColorPicker picker;
    picker.resize(80, 21);
    const QImage up = render(picker);
    const QRect arrow = picker.arrowRect();
    // At 80 by 21 the arrow is 13 wide and sits 2 pixels inside the edges: left = 80 - 2 - 13 = 65
    // and height = 21 - 2 - 2 = 17.
    EXPECT_EQ(arrow, QRect(65, 2, 13, 17));

    mousePress(&picker, QPoint(10, 10));
    EXPECT_EQ(render(picker), up) << "a press on the swatch leaves the arrow up";

    // This point is (78, 19), one past the last pixel that QRect::contains would accept. The
    // arrow's hit test counts its right and bottom edges as inside, so a plain contains call would
    // fail here.
    mousePress(&picker, QPoint(arrow.left() + arrow.width(), arrow.top() + arrow.height()));
    const QImage down = render(picker);
    EXPECT_NE(down, up) << "a press on the arrow's far corner pushes it";

    mouseMove(&picker, arrow.center() + QPoint(0, 1), Qt::LeftButton);
    EXPECT_EQ(render(picker), down);
    mouseMove(&picker, QPoint(10, 10), Qt::LeftButton);
    EXPECT_EQ(render(picker), up);
    mouseMove(&picker, arrow.center(), Qt::LeftButton);
    EXPECT_EQ(render(picker), up) << "coming back does not push it again";
}

// Signal arguments are button, shift state, x and y. The right button is 2; Shift adds 1, Ctrl 2
// and Alt 4, so Shift with Ctrl gives 3. Positions are in twips at 15 per pixel, so (10, 5)
// becomes (150, 75).
TEST(ColorPickerMouse, mouseEventsReportButtonShiftAndTwips) {
    ColorPicker picker;
    picker.resize(80, 21);
    QSignalSpy down(&picker, &ColorPicker::MouseDown);
    QSignalSpy moved(&picker, &ColorPicker::MouseMove);
    QSignalSpy up(&picker, &ColorPicker::MouseUp);
    QSignalSpy doubled(&picker, &ColorPicker::DblClick);

    sendMouse(&picker, QEvent::MouseButtonPress, QPoint(10, 5), Qt::RightButton, Qt::RightButton,
              Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0), (QList<QVariant>{2, 3, 150.0f, 75.0f}));
    // A move event has no button of its own, so the reported 2 must come from the buttons held
    // down.
    sendMouse(&picker, QEvent::MouseMove, QPoint(12, 6), Qt::NoButton, Qt::RightButton);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0), (QList<QVariant>{2, 0, 180.0f, 90.0f}));
    sendMouse(&picker, QEvent::MouseButtonRelease, QPoint(12, 6), Qt::RightButton, {},
              Qt::AltModifier);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up.at(0), (QList<QVariant>{2, 4, 180.0f, 90.0f}));
    EXPECT_EQ(picker.findChild<frmColorPalette*>(), nullptr) << "only the left button drops down";

    sendMouse(&picker, QEvent::MouseButtonDblClick, QPoint(12, 6), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubled.count(), 1);
}

// Covers the order of a successful choice: the palette closes, the colour is set, then Click is
// raised. A handler of Click can therefore read the new colour and finds no palette left. The
// colour changes without PropertyChanged, unlike a write through the property.
TEST(ColorPickerDropDown, choosingAColourSetsItWithoutAnnouncingThenRaisesClick) {
    ColorPicker picker;
    picker.move(50, 60);
    picker.show();
    QSignalSpy announced(&picker, &ColorPicker::PropertyChanged);
    int clicks = 0;
    bool paletteGoneAtClick = false;
    QObject::connect(&picker, &ColorPicker::Click, [&] {
        ++clicks;
        paletteGoneAtClick = picker.findChild<frmColorPalette*>() == nullptr;
    });
    QPoint palettePos;
    whileDroppedDown(
        picker,
        [&](frmColorPalette& p) {
            // The position is copied while the palette is up, because the palette no longer exists
            // when it is compared.
            palettePos = p.pos();
            EXPECT_EQ(clicks, 0) << "Click waits until the palette has closed";
            // Cell 19 is the red one, 0x0000FF in OLE order, which paints as qRgb(255, 0, 0).
            mouseClick(&p, p.cellRect(19).center());
        },
        clickOn(picker));
    EXPECT_EQ(palettePos, picker.mapToGlobal(QPoint(0, picker.height())))
        << "the palette drops under the control, left edges aligned";
    EXPECT_EQ(picker.Color(), 0x0000FFu);
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(paletteGoneAtClick);
    EXPECT_EQ(swatchPixel(picker), qRgb(255, 0, 0));
}

// The picker has to hand its settings to the palette on opening. Hidden parts report a null
// rectangle: cell 1 is the default button and cell 50 the first custom colour. Cell 58 belongs to
// the mode buttons, which were left switched on.
TEST(ColorPickerDropDown, thePaletteShowsWhatTheControlsPropertiesAsk) {
    ColorPicker picker;
    picker.setShowDefault(false);
    picker.setShowCustomColors(false);
    picker.setDefaultColor(0x00FF00);
    picker.setMoreColorsCaption("Other...");
    picker.setShowToolTips(false);
    whileDroppedDown(
        picker,
        [](frmColorPalette& p) {
            EXPECT_TRUE(p.cellRect(1).isNull());
            EXPECT_TRUE(p.cellRect(50).isNull());
            EXPECT_FALSE(p.cellRect(58).isNull());
            EXPECT_EQ(p.DefaultColor(), 0x00FF00u);
            EXPECT_EQ(p.MoreColorsCaption(), "Other...");
            EXPECT_FALSE(p.ShowToolTips());
            QTest::keyClick(&p, Qt::Key_Escape);
        },
        clickOn(picker));
}

// A way of leaving the palette without a choice. Action must close the palette itself, since the
// test checks that the driver did not have to.
struct CancelCase {
    const char* Name;
    std::function<void(frmColorPalette&)> Action;
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.Name;
}

class ColorPickerCancelTest : public ::testing::TestWithParam<CancelCase> {};

// Click reports that the drop-down has closed, not that a colour was picked, so it is raised once
// here too. The colour is set to something other than the default first, so a reset to white would
// be noticed.
TEST_P(ColorPickerCancelTest, leavesTheColourAndStillRaisesClick) {
    ColorPicker picker;
    picker.setColor(0x123456);
    QSignalSpy clicked(&picker, &ColorPicker::Click);
    const bool open = whileDroppedDown(picker, GetParam().Action, clickOn(picker));
    EXPECT_FALSE(open);
    EXPECT_EQ(picker.Color(), 0x123456u);
    EXPECT_EQ(clicked.count(), 1);
}

// The outside click at x = 300 is beyond the palette's width of 143. In the dialog case the
// scripted dialog has no Answer, which counts as a cancel, and it stays installed only until the
// action returns.
INSTANTIATE_TEST_SUITE_P(
    EscapeOrClickOutside, ColorPickerCancelTest,
    ::testing::Values(
        CancelCase{"escape", [](frmColorPalette& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
        CancelCase{"clickOutside", [](frmColorPalette& p) { mouseClick(&p, QPoint(300, 10)); }},
        CancelCase{"dialogCancelled",
                   [](frmColorPalette& p) {
                       ScriptedColorDialog dialog;
                       mouseClick(&p, p.cellRect(60).center());
                   }}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.Name; });

// The picker's top is 30 pixels above the bottom of the screen, far too little for a palette about
// 200 pixels high below it. The palette must then sit with its bottom edge on the control's top
// edge, hence the offset of minus its own height.
TEST(ColorPickerDropDown, nearTheBottomOfTheScreenThePaletteDropsUpwards) {
    ColorPicker picker;
    const QRect screen = picker.screen()->geometry();
    picker.move(40, screen.bottom() - 30);
    picker.show();
    QPoint palettePos;
    int paletteHeight = 0;
    whileDroppedDown(
        picker,
        [&](frmColorPalette& p) {
            palettePos = p.pos();
            paletteHeight = p.height();
            QTest::keyClick(&p, Qt::Key_Escape);
        },
        clickOn(picker));
    EXPECT_EQ(palettePos, picker.mapToGlobal(QPoint(0, -paletteHeight)));
}

// A key with its modifiers that has to open the drop-down. The modifiers matter: Down opens it
// only together with Alt.
struct OpenKeyCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
};

void PrintTo(const OpenKeyCase& c, std::ostream* os) {
    *os << c.Name;
}

class ColorPickerKeyboardTest : public ::testing::TestWithParam<OpenKeyCase> {};

// Checks that each opening key leads to a palette that takes keyboard input straight away. The
// path ends on red: 2, down to 10, down to 18, right to 19.
TEST_P(ColorPickerKeyboardTest, opensThePaletteWhereArrowsAndEnterChoose) {
    const OpenKeyCase& c = GetParam();
    ColorPicker picker;
    QSignalSpy clicked(&picker, &ColorPicker::Click);
    whileDroppedDown(
        picker,
        [](frmColorPalette& p) {
            QTest::keyClick(&p, Qt::Key_Down); // the default button
            QTest::keyClick(&p, Qt::Key_Down); // into the grid
            // Down from the full-width default button may land in any column of the first row, so
            // the loop walks left to a known start. It relies on the hot cell being in that row,
            // where cell 2 is the leftmost.
            while (p.hotCell() != 2)
                QTest::keyClick(&p, Qt::Key_Left);
            QTest::keyClick(&p, Qt::Key_Down);
            QTest::keyClick(&p, Qt::Key_Down);
            QTest::keyClick(&p, Qt::Key_Right);
            QTest::keyClick(&p, Qt::Key_Enter);
        },
        [&] { QTest::keyClick(&picker, c.Key, c.Modifiers); });
    EXPECT_EQ(picker.Color(), 0x0000FFu);
    EXPECT_EQ(clicked.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(ComboBoxKeys, ColorPickerKeyboardTest,
                         ::testing::Values(OpenKeyCase{"F4", Qt::Key_F4, Qt::NoModifier},
                                           OpenKeyCase{"AltDown", Qt::Key_Down, Qt::AltModifier},
                                           OpenKeyCase{"Space", Qt::Key_Space, Qt::NoModifier}),
                         [](const ::testing::TestParamInfo<OpenKeyCase>& info) {
                             return info.param.Name;
                         });

// Three clicks give four KeyDown signals because QTest also sends a press and a release for the
// Shift key itself. The codes are virtual key codes, not Qt's: 65 is A, 16 Shift, 113 F2 and 40
// Down. KeyPress carries a character code instead and comes only from the A key, as lower-case
// 'a'.
TEST(ColorPickerKeyboard, keysRaiseTheirEventsWithVirtualKeyCodes) {
    ColorPicker picker;
    QSignalSpy down(&picker, &ColorPicker::KeyDown);
    QSignalSpy pressed(&picker, &ColorPicker::KeyPress);
    QSignalSpy up(&picker, &ColorPicker::KeyUp);
    QTest::keyClick(&picker, Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(&picker, Qt::Key_F2, Qt::ShiftModifier);
    QTest::keyClick(&picker, Qt::Key_Down); // without Alt: no drop-down
    ASSERT_EQ(down.count(), 4);
    EXPECT_EQ(down.at(0), (QList<QVariant>{65, 0}));
    EXPECT_EQ(down.at(1), (QList<QVariant>{16, 1})) << "the Shift key itself";
    EXPECT_EQ(down.at(2), (QList<QVariant>{113, 1}));
    EXPECT_EQ(down.at(3), (QList<QVariant>{40, 0}));
    ASSERT_EQ(pressed.count(), 1) << "only the character key";
    EXPECT_EQ(pressed.at(0), (QList<QVariant>{int('a')}));
    ASSERT_EQ(up.count(), 4);
    EXPECT_EQ(up.at(1), (QList<QVariant>{113, 1}));
    EXPECT_EQ(up.at(2), (QList<QVariant>{16, 0})) << "Shift is up once its key is";
}

// Separates the control's own Enabled property from the state it inherits. Disabling the form must
// neither change nor announce the property, or a form that was disabled for a moment would save
// its children as disabled.
TEST(ColorPickerEnabled, aDisabledControlTakesNoInputAndParentsDoNotChangeItsProperty) {
    QWidget form;
    auto* picker = new ColorPicker(&form);
    QSignalSpy announced(picker, &ColorPicker::PropertyChanged);
    QSignalSpy pressed(picker, &ColorPicker::MouseDown);
    QSignalSpy clicked(picker, &ColorPicker::Click);

    form.setEnabled(false);
    EXPECT_TRUE(picker->Enabled()) << "its own state is still enabled";
    EXPECT_EQ(announced.count(), 0);
    form.setEnabled(true);

    picker->setEnabled(false);
    EXPECT_EQ(announced.count(), 1);
    // Should a palette open anyway, close it so that the test fails instead of waiting.
    QTimer::singleShot(0, picker, [picker] {
        if (auto* palette = picker->findChild<frmColorPalette*>())
            palette->hide();
    });
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(picker, Qt::Key_F4);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
    // Only the control's own setting reaches the bag. The rejected click and F4 left the colour at
    // its default, so no "Value" entry appears either.
    EXPECT_EQ(picker->saveProperties(), (QVariantMap{{"Enabled", false}}));
}

} // namespace
