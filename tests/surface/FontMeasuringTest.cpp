#include "surface/FontEngine_p.h"
#include "surface/PrintSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace quillon::surface;

namespace {

struct FontCase {
    const char* Asked;
    const char* Resolved;
    double AdvanceOfW; // design units of 2048 per em
    double Ascent;
    double Descent;
};

class FontResolution : public ::testing::TestWithParam<FontCase> {};

} // namespace

// The fonts the program asks for resolve through fontconfig to the metric-compatible Liberation
// fonts, so lines measure as they would on Windows.
TEST_P(FontResolution, resolvesToTheLiberationFontWithItsDesignMetrics) {
    const FontCase& c = GetParam();
    FontFace& face = FontEngine::instance().face(c.Asked, false, false);
    EXPECT_EQ(face.family().toStdString(), c.Resolved);

    PrintSurface surface;
    FontSettings font;
    font.Name = c.Asked;
    font.Size = 10; // 200 twips to the em
    ASSERT_TRUE(surface.setFont(font));
    EXPECT_DOUBLE_EQ(surface.TextWidth("W"), c.AdvanceOfW * 200 / 2048);
    EXPECT_DOUBLE_EQ(surface.TextWidth("WW\nW"), 2 * c.AdvanceOfW * 200 / 2048);
    EXPECT_DOUBLE_EQ(surface.TextHeight("Tg"), (c.Ascent + c.Descent) * 200 / 2048);
    EXPECT_DOUBLE_EQ(surface.TextHeight("one\ntwo"), 2 * (c.Ascent + c.Descent) * 200 / 2048);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontResolution,
    ::testing::Values(FontCase{"Courier New", "Liberation Mono", 1229, 1705, 615},
                      FontCase{"Times New Roman", "Liberation Serif", 1933, 1825, 443},
                      FontCase{"Arial", "Liberation Sans", 1933, 1854, 434}),
    [](const auto& info) {
        std::string name = info.param.Asked;
        std::erase(name, ' ');
        return name;
    });

TEST(FontMeasuring, addsUnhintedAdvancesSoWidthsScaleExactlyWithSize) {
    PrintSurface surface;
    FontSettings font;
    font.Name = "Times New Roman";
    font.Size = 8;
    surface.setFont(font);
    const double small = surface.TextWidth("Option Explicit");
    font.Size = 80;
    surface.setFont(font);
    EXPECT_NEAR(surface.TextWidth("Option Explicit"), 10 * small, 1e-9);
    // A proportional face: widths differ by letter; the sum of the parts is the whole.
    EXPECT_LT(surface.TextWidth("i"), surface.TextWidth("m"));
    EXPECT_NEAR(surface.TextWidth("Option") + surface.TextWidth(" Explicit"),
                surface.TextWidth("Option Explicit"), 1e-9);
}

TEST(FontMeasuring, measuresBoldAndItalicFacesOnTheirOwn) {
    PrintSurface surface;
    FontSettings font;
    font.Name = "Arial";
    font.Size = 10;
    surface.setFont(font);
    const double regular = surface.TextWidth("Public Function");
    font.Bold = true;
    surface.setFont(font);
    EXPECT_GT(surface.TextWidth("Public Function"), regular);
    EXPECT_EQ(FontEngine::instance().face("Arial", true, false).family().toStdString(),
              "Liberation Sans");
}

TEST(FontMeasuring, sendsTextTheFaceCannotDrawThroughShaping) {
    FontMetrics font = FontEngine::instance().metrics(FontDescription{"Courier New", 10});
    bool shaped = false;
    EXPECT_GT(textWidth(font, "caf\xC3\xA9 \xCE\xB1\xCE\xB2 \xD0\x96", &shaped), 0);
    EXPECT_FALSE(shaped) << "Latin, Greek and Cyrillic are drawn directly";
    // e + combining acute accent needs its mark placed.
    EXPECT_GT(textWidth(font, "e\xCC\x81", &shaped), 0);
    EXPECT_TRUE(shaped);
    shaped = false;
    // Hebrew is not in the monospaced face and needs shaping.
    EXPECT_GT(textWidth(font, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", &shaped), 0);
    EXPECT_TRUE(shaped);
}

TEST(FontMeasuring, readsBrokenUtf8AsReplacementCharacters) {
    std::size_t pos = 0;
    const std::string broken = "\xC3(\xE2\x82";
    EXPECT_EQ(nextCodePoint(broken, pos), 0xFFFDu);
    EXPECT_EQ(nextCodePoint(broken, pos), static_cast<char32_t>('('));
    EXPECT_EQ(nextCodePoint(broken, pos), 0xFFFDu);
    EXPECT_LE(pos, broken.size());
    FontMetrics font = FontEngine::instance().metrics(FontDescription{"Courier New", 10});
    EXPECT_GT(textWidth(font, broken), 0);
}

// A monospaced font's printable ASCII text is measured as its length times the one width; that
// must be exactly the sum of the glyphs' widths, and anything else (control characters, DEL,
// other characters, a proportional font) is still measured glyph by glyph or shaped.
TEST(FontMeasuring, measuresMonospacedAsciiExactlyAsTheSumOfItsGlyphs) {
    FontFace& mono = FontEngine::instance().face("Courier New", false, false);
    FontFace& proportional = FontEngine::instance().face("Arial", false, false);
    EXPECT_GT(mono.uniformAsciiAdvance(), 0.0f);
    EXPECT_EQ(proportional.uniformAsciiAdvance(), 0.0f);

    // Glyph by glyph, or through shaping when one glyph is not the face's to draw as it is.
    const auto expected = [](const FontMetrics& metrics, std::string_view text) {
        double em = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            const FontFace::Glyph& glyph = metrics.Face->glyph(nextCodePoint(text, pos));
            if (!glyph.Direct)
                return shapedTextWidth(metrics, text);
            em += glyph.Advance;
        }
        return em * metrics.Size;
    };
    const std::string longLine(1000, 'x');
    for (FontFace* face : {&mono, &proportional}) {
        for (const std::string_view text :
             {std::string_view("Option Explicit"), std::string_view("a"), std::string_view(""),
              std::string_view("    Dim i As Long ' ~|{}"), std::string_view("tab\there"),
              std::string_view("del\x7f char"), std::string_view("x\x7f"), std::string_view("\t"),
              std::string_view("caf\xc3\xa9 au lait"), std::string_view(longLine)}) {
            SCOPED_TRACE(std::string(text));
            for (const double size : {160.0, 200.0, 173.5}) {
                const FontMetrics metrics{face, size, 0, 0, false};
                EXPECT_EQ(textWidth(metrics, text, nullptr), expected(metrics, text));
            }
        }
    }
}
