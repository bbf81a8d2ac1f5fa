#include "surface/Picture.h"

#include "surface/Units.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace quillon::surface {

Picture Picture::fromFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A device or a FIFO would be read for ever, or block the job until someone writes to it.
    if (QFileInfo(file).exists() && !QFileInfo(file).isFile()) {
        Picture failed;
        failed.m_error = "Cannot open the picture '" + path + "': it is not a file";
        return failed;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Picture failed;
        failed.m_error =
            "Cannot open the picture '" + path + "': " + file.errorString().toStdString();
        return failed;
    }
    return fromData(file.readAll(), path);
}

Picture Picture::fromData(const QByteArray& data, const std::string& source) {
    Picture picture;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        const std::string name = source.empty() ? std::string("The picture") : "'" + source + "'";
        picture.m_error = name + " cannot be read: " + reader.errorString().toStdString();
        return picture;
    }
    picture.m_image = std::make_shared<const QImage>(std::move(image));
    picture.m_key = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    return picture;
}

double Picture::Width() const {
    return m_image ? m_image->width() * TwipsPerPicturePixel : 0.0;
}

double Picture::Height() const {
    return m_image ? m_image->height() * TwipsPerPicturePixel : 0.0;
}

} // namespace quillon::surface
