/*
 * Feeds encoded image bytes to the picture reader and checks sizes in twips, the reasons given for
 * unreadable input, and the items that drawing leaves on a page. Most images are encoded in memory
 * or written out as bytes, so no sample files are needed. The drawing tests start a document
 * first, draw through the print surface, and then read the page's items back.
 */
#include "surface/Picture.h"
#include "surface/PrintSurface.h"

#include "SurfaceTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A function that returns a value cannot use ASSERT, so a failed save is reported with the
    // format's name and the bytes are still returned.
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QImage sample(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    return image;
}

// A 2 x 3 GIF of one colour, written out by hand (Qt reads GIF but does not write it).
QByteArray gifTwoByThree() {
    const unsigned char bytes[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x02, 0x00, 0x03, 0x00, 0x80, 0x00, 0x00, // screen
        0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF,                                           // palette
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00,                   // image
        0x02, 0x02, 0x84, 0x5F, 0x00,                                                 // pixels
        0x3B};
    // The length is given explicitly because the data holds zero bytes, at which a C string would
    // end. QByteArray copies the data, so the local array may go away.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// An icon turned into a cursor: the same directory with type 2.
QByteArray cursorOf(QByteArray icon) {
    // The icon comes in by value, so this changes a copy and the caller's bytes stay an icon.
    icon[2] = 2;
    return icon;
}

// Width and Height are in pixels; the test multiplies them by 15. Name goes to fromData and also
// labels failures.
struct FormatCase {
    const char* Name;
    QByteArray Bytes;
    int Width;
    int Height;
};

} // namespace

TEST(Picture, readsEveryFormatTheProgramOffersAtFifteenTwipsAPixel) {
    const QImage image = sample(4, 3);
    const std::vector<FormatCase> cases = {
        {"png", encoded(image, "PNG"), 4, 3},
        {"bmp", encoded(image, "BMP"), 4, 3},
        {"jpeg", encoded(image, "JPG"), 4, 3},
        {"ico", encoded(sample(16, 16), "ICO"), 16, 16},
        {"cur", cursorOf(encoded(sample(16, 16), "ICO")), 16, 16},
        {"gif", gifTwoByThree(), 2, 3},
    };
    for (const FormatCase& c : cases) {
        const Picture picture = Picture::fromData(c.Bytes, c.Name);
        ASSERT_FALSE(picture.isNull()) << c.Name << ": " << picture.errorText();
        // The GIF, for example, must measure 2 * 15 = 30 by 3 * 15 = 45 twips.
        EXPECT_EQ(picture.Width(), c.Width * 15) << c.Name;
        EXPECT_EQ(picture.Height(), c.Height * 15) << c.Name;
    }
}

TEST(Picture, explainsWhyAFileCannotBeRead) {
    QTemporaryDir folder;
    const std::string garbage = folder.filePath("broken.bmp").toStdString();
    QFile file(QString::fromStdString(garbage));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text starts with the bitmap signature BM, so a check of the first two bytes alone would
    // accept it.
    file.write("BM this is no bitmap at all");
    // Closing flushes the text to disk before the path is opened again for reading.
    file.close();

    const Picture broken = Picture::fromFile(garbage);
    EXPECT_TRUE(broken.isNull());
    EXPECT_NE(broken.errorText().find("broken.bmp"), std::string::npos) << broken.errorText();
    const Picture missing = Picture::fromFile(folder.filePath("missing.gif").toStdString());
    EXPECT_TRUE(missing.isNull());
    EXPECT_NE(missing.errorText().find("missing.gif"), std::string::npos);
    // A device would be read for ever.
    const Picture device = Picture::fromFile("/dev/zero");
    EXPECT_TRUE(device.isNull());
    EXPECT_NE(device.errorText().find("not a file"), std::string::npos) << device.errorText();
}

TEST(Picture, unreadableIsAnErrorEventNotACrash) {
    PrintSurface surface;
    RecordingEvents events(surface);
    ASSERT_TRUE(surface.StartDoc());
    // StartDoc has already logged its page events; clearing leaves just what the failed drawing
    // raises.
    events.log.clear();
    const Picture broken = Picture::fromData(QByteArray("GIF89a garbage"), "watermark.gif");
    EXPECT_FALSE(surface.DrawPicture(broken, 0, 0));
    EXPECT_EQ(events.log, (std::vector<std::string>{"Error 11"}));
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::PictureUnreadable);
    // The name given to fromData travels with the null picture into the surface's error text.
    EXPECT_NE(surface.ErrorDescription().find("watermark.gif"), std::string::npos);
    EXPECT_TRUE(surface.document().page(1).items().empty());
}

namespace {

// A box side of 0 is left open. X, Width and Height are the expected twips on the page.
struct PlacementCase {
    const char* Name;
    double BoxWidth;
    double BoxHeight;
    Alignment Align;
    float X;
    float Width;
    float Height;
};

class PicturePlacement : public ::testing::TestWithParam<PlacementCase> {};

} // namespace

TEST_P(PicturePlacement, fitsThePictureIntoItsBoxAndAlignsIt) {
    const PlacementCase& c = GetParam();
    PrintSurface surface;
    ASSERT_TRUE(surface.StartDoc());
    const Picture picture = Picture::fromData(encoded(sample(40, 20), "PNG")); // 600 x 300 twips
    ASSERT_TRUE(surface.DrawPicture(picture, 1000, 2000, c.BoxWidth, c.BoxHeight, c.Align));
    const auto& items = surface.document().page(1).items();
    ASSERT_EQ(items.size(), 1u);
    const auto& item = std::get<PictureItem>(items[0]);
    EXPECT_EQ(item.X, c.X);
    EXPECT_EQ(item.Y, 2000);
    EXPECT_EQ(item.Width, c.Width);
    EXPECT_EQ(item.Height, c.Height);
}

// Centred gives 1000 + (3000 - 600) / 2 = 2200, and right gives 1000 + 3000 - 600 = 3400. With one
// side open the other sets the scale: width 300 halves 600 x 300 to 300 x 150, and height 600
// doubles it to 1200 x 600.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PicturePlacement,
    ::testing::Values(PlacementCase{"ownSize", 0, 0, Alignment::Left, 1000, 600, 300},
                      PlacementCase{"centred", 3000, 300, Alignment::Centre, 2200, 600, 300},
                      PlacementCase{"right", 3000, 300, Alignment::Right, 3400, 600, 300},
                      PlacementCase{"shrunkToWidth", 300, 0, Alignment::Left, 1000, 300, 150},
                      PlacementCase{"grownToHeight", 0, 600, Alignment::Left, 1000, 1200, 600}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Picture, isKeptOnceByTheDocumentHoweverOftenItIsDrawn) {
    PrintSurface surface;
    ASSERT_TRUE(surface.StartDoc());
    const QByteArray bytes = encoded(sample(8, 8), "PNG");
    // Each drawing gets a Picture of its own made from equal bytes, so the sharing cannot rest on
    // passing the same object twice.
    ASSERT_TRUE(surface.DrawPicture(Picture::fromData(bytes), 0, 0));
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.DrawPicture(Picture::fromData(bytes), 0, 0));
    const auto& first = std::get<PictureItem>(surface.document().page(1).items()[0]);
    const auto& second = std::get<PictureItem>(surface.document().page(2).items()[0]);
    EXPECT_EQ(first.Image, second.Image);
    // Equal keys must also lead to one stored image, which the equal addresses show.
    EXPECT_EQ(&surface.document().image(first.Image), &surface.document().image(second.Image));
}
