#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>
#include <string>

namespace quillon::surface {

// A picture read from a file or from bytes: BMP, ICO, CUR, GIF, JPEG, PNG, and any other format
// Qt has a reader for. A picture that cannot be read is null and says why.
class Picture {
public:
    Picture() = default;
    static Picture fromFile(const std::string& path);
    static Picture fromData(const QByteArray& data, const std::string& source = {});

    bool isNull() const { return !m_image; }
    // Natural size in twips: each pixel takes the size it has on a 96-dpi screen.
    double Width() const;
    double Height() const;
    const std::string& errorText() const { return m_error; }

    const std::shared_ptr<const QImage>& image() const { return m_image; }
    // A digest of the bytes read, so a document keeps one copy of a picture drawn on every page.
    const QByteArray& contentKey() const { return m_key; }

private:
    std::shared_ptr<const QImage> m_image;
    QByteArray m_key;
    std::string m_error;
};

} // namespace quillon::surface
