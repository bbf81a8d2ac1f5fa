#include "surface/PrintSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quillon::surface;

TEST(StyleCollection, restoresTheFontCapturedUnderANameWhateverItsCase) {
    PrintSurface surface;
    surface.setFont(FontSettings{"Courier New", 8, false, false, false, 0x0000FF});
    surface.Styles().Add("Keyword Text", StyleFont);
    surface.setFont(FontSettings{"Courier New", 8, false, true, false, 0x008000});
    surface.Styles().Add("Comment Text", StyleFont);
    surface.setFont(FontSettings{"Times New Roman", 14, true, false, true, 0});

    ASSERT_TRUE(surface.Styles().Apply("keyword text"));
    EXPECT_EQ(surface.Font(), (FontSettings{"Courier New", 8, false, false, false, 0x0000FF}));
    ASSERT_TRUE(surface.Styles().Apply("Comment Text"));
    EXPECT_TRUE(surface.FontItalic());
    EXPECT_EQ(surface.TextColor(), 0x008000u);
    EXPECT_EQ(surface.Styles().Count(), 2);
}

TEST(StyleCollection, replacesAStyleAddedAgainAndForgetsAllOnClear) {
    PrintSurface surface;
    surface.setFontSize(8);
    surface.Styles().Add("Default", StyleFont);
    surface.setFontSize(12);
    surface.Styles().Add("DEFAULT", StyleFont);
    EXPECT_EQ(surface.Styles().Count(), 1);
    surface.setFontSize(20);
    ASSERT_TRUE(surface.Styles().Apply("Default"));
    EXPECT_EQ(surface.FontSize(), 12);

    surface.Styles().Clear();
    EXPECT_FALSE(surface.Styles().Apply("Default"));
    EXPECT_EQ(surface.FontSize(), 12);
}

TEST(StyleCollection, capturesParagraphSettingsOnlyWhenAsked) {
    PrintSurface surface;
    surface.setIndentLeft(360);
    surface.setLineSpacing(150);
    surface.setFontSize(9);
    surface.Styles().Add("FontOnly", StyleFont);
    surface.Styles().Add("Both", StyleFont | StyleParagraph);
    surface.setIndentLeft(0);
    surface.setLineSpacing(100);
    surface.setFontSize(11);

    ASSERT_TRUE(surface.Styles().Apply("FontOnly"));
    EXPECT_EQ(surface.FontSize(), 9);
    EXPECT_EQ(surface.IndentLeft(), 0);
    ASSERT_TRUE(surface.Styles().Apply("Both"));
    EXPECT_EQ(surface.IndentLeft(), 360);
    EXPECT_EQ(surface.LineSpacing(), 150);
}

// Styles of one font but for the colour are applied without comparing the font again; a font
// changed on the surface in between must still give way to the style's.
TEST(StyleCollection, restoresItsFontAfterTheSurfaceChangedItBetweenTwoStylesOfOneFont) {
    PrintSurface surface;
    surface.setFont(FontSettings{"Courier New", 8, false, false, false, 0x0000FF});
    surface.Styles().Add("Keyword Text", StyleFont);
    surface.setFont(FontSettings{"Courier New", 8, false, false, false, 0x808080});
    surface.Styles().Add("Normal Text", StyleFont);

    ASSERT_TRUE(surface.Styles().Apply("Keyword Text"));
    ASSERT_TRUE(surface.Styles().Apply("Normal Text"));
    EXPECT_EQ(surface.TextColor(), 0x808080u);

    const std::vector<std::function<void()>> changes = {
        [&] { surface.setFontBold(true); },
        [&] { surface.setFontItalic(true); },
        [&] { surface.setFontUnderline(true); },
        [&] { surface.setFontSize(14); },
        [&] { surface.setFontName("Arial"); },
        [&] {
            surface.setFont(FontSettings{"Arial", 8, false, false, false, 0x0000FF});
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(surface.Styles().Apply("Normal Text"));
        changes[i]();
        ASSERT_TRUE(surface.Styles().Apply("Keyword Text"));
        EXPECT_EQ(surface.Font(), (FontSettings{"Courier New", 8, false, false, false, 0x0000FF}));
    }
}
