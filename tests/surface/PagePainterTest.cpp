#include "surface/PagePainter.h"
#include "surface/PrintSurface.h"

#include "SurfaceTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

bool isWhite(QRgb pixel) {
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

int countPixels(const QImage& image, const QRect& box, const std::function<bool(QRgb)>& test) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += test(image.pixel(x, y));
    return count;
}

// At 72 dpi a pixel is 20 twips.
class PagePainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setUpLetter(surface);
        ASSERT_TRUE(surface.StartDoc());
        surface.setPenColor(0);
        surface.setPenWidth(144);
        surface.DrawLine(1440, 1440, 4320, 1440);
        surface.setCurrentX(1440);
        surface.setCurrentY(2880);
        surface.setFontSize(20);
        surface.setTextColor(0x0000FF); // red
        surface.WriteText("MMMM");
        ASSERT_TRUE(surface.EndDoc());
    }

    PrintSurface surface;
};

} // namespace

TEST_F(PagePainterTest, rendersLinesAndTextWhereTheModelPutsThem) {
    const QImage image = renderPage(surface.document(), 1, 72);
    ASSERT_EQ(image.width(), 612);
    ASSERT_EQ(image.height(), 792);
    EXPECT_EQ(image.pixel(100, 72), qRgb(0, 0, 0)) << "on the line";
    EXPECT_TRUE(isWhite(image.pixel(100, 80))) << "below the line";
    EXPECT_TRUE(isWhite(image.pixel(250, 72))) << "beyond the line's end";

    // "MMMM" in 20 point: from x 72 px, its glyphs between the top at 144 px and the baseline.
    const QRect text(72, 144, 4 * 12, 20);
    const int red = countPixels(
        image, text, [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100; });
    EXPECT_GT(red, 100);
    const int blackOrRedElsewhere =
        countPixels(image, QRect(300, 300, 200, 200), [](QRgb p) { return !isWhite(p); });
    EXPECT_EQ(blackOrRedElsewhere, 0);
}

TEST_F(PagePainterTest, scalesWithTheResolutionAskedFor) {
    const QImage image = renderPage(surface.document(), 1, 144);
    ASSERT_EQ(image.width(), 1224);
    EXPECT_EQ(image.pixel(200, 144), qRgb(0, 0, 0));
    EXPECT_TRUE(renderPage(surface.document(), 2, 72).isNull());
    EXPECT_TRUE(renderPage(surface.document(), 1, 0).isNull());
}

TEST_F(PagePainterTest, savesAPngFileOrSaysWhyNot) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("page1.png").toStdString();
    std::string error;
    ASSERT_TRUE(savePagePng(surface.document(), 1, 96, path, &error)) << error;
    const QImage saved(QString::fromStdString(path));
    EXPECT_EQ(saved.width(), 816);
    EXPECT_EQ(saved.height(), 1056);
    EXPECT_FALSE(savePagePng(surface.document(), 1, 96,
                             folder.filePath("no/such/dir/p.png").toStdString(), &error));
    EXPECT_NE(error.find("no/such/dir"), std::string::npos) << error;
}
