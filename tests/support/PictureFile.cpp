#include "tests/support/PictureFile.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace quillon::testing {

std::string writePicture(const TemporaryFolder& folder, const std::string& name, int width,
                         int height, unsigned rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    // 96 dots per inch: each pixel is 15 twips.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const std::string file = (folder.path() / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(file), "PNG"));
    return file;
}

} // namespace quillon::testing
