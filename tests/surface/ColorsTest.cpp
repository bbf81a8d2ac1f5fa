#include "surface/Colors.h"

#include <gtest/gtest.h>

using namespace quillon::surface;

TEST(Colors, readsWindowsValuesAsBlueGreenRed) {
    EXPECT_EQ(toRgb(windowsRgb(0, 0, 128)), qRgb(0, 0, 128));
    EXPECT_EQ(toRgb(0x000000FFu), qRgb(255, 0, 0));
    EXPECT_EQ(toRgb(0x00FF0000u), qRgb(0, 0, 255));
    EXPECT_EQ(toRgb(0x00808080u), qRgb(128, 128, 128));
    // Palette-mode bits in the high byte do not change the colour.
    EXPECT_EQ(toRgb(0x020000FFu), qRgb(255, 0, 0));
}

TEST(Colors, mapsSystemColoursToTheWindowsDefaults) {
    EXPECT_EQ(toRgb(SystemColorWindow), qRgb(255, 255, 255));
    EXPECT_EQ(toRgb(SystemColorWindowText), qRgb(0, 0, 0));
    EXPECT_EQ(toRgb(SystemColorAppWorkspace), qRgb(0xAB, 0xAB, 0xAB));
    EXPECT_EQ(toRgb(SystemColorFlag | 15), qRgb(0xF0, 0xF0, 0xF0)); // button face
    EXPECT_EQ(toRgb(SystemColorFlag | 999), qRgb(0, 0, 0));
}
