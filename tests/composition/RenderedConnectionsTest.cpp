#include "CompositionTestSupport.h"
#include "surface/Colors.h"
#include "surface/PagePainter.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::testing::CompositionTest;

namespace {

constexpr double Dpi = 150;

int pixels(double twips) {
    return static_cast<int>(twips * Dpi / 1440);
}

// The darkest channel value around the point, so an antialiased hairline counts wherever it
// falls.
int darkestAround(const QImage& image, double xTwips, double yTwips) {
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QRgb pixel = image.pixel(pixels(xTwips) + dx, pixels(yTwips) + dy);
            darkest = std::min({darkest, qRed(pixel), qGreen(pixel), qBlue(pixel)});
        }
    return darkest;
}

} // namespace

// The page is also written to the build folder as composition-connections.png, to look at.
TEST_F(CompositionTest, connectionsAppearOnTheRenderedPageWhereTheModelHasThem) {
    startJob();
    printLines({"Sub Total()", "For i = 1 To 3", "If i > 1 Then", "x = x + i", "Else", "x = 0",
                "End If", "Next", "End Sub"});
    ASSERT_TRUE(surface.EndDoc());
    const std::string path = std::string(QUILLON_BINARY_DIR) + "/composition-connections.png";
    ASSERT_TRUE(surface::savePagePng(document(), 1, Dpi, path));
    const QImage image = surface::renderPage(document(), 1, Dpi);
    ASSERT_FALSE(image.isNull());

    const QRgb grey = surface::toRgb(surface::windowsRgb(128, 128, 128));
    int verticals = 0;
    for (const surface::LineItem& line : lines(1)) {
        if (line.Color != grey)
            continue;
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const double x = line.X1 + t * (line.X2 - line.X1);
            const double y = line.Y1 + t * (line.Y2 - line.Y1);
            EXPECT_LT(darkestAround(image, x, y), 200) << "at " << x << ", " << y;
        }
        if (line.X1 == line.X2) {
            ++verticals;
            // Left of the line lies the blank room after the line number.
            EXPECT_EQ(darkestAround(image, line.X1 - 40, (line.Y1 + line.Y2) / 2), 255);
        }
    }
    EXPECT_EQ(verticals, 2);
}
