#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QTemporaryFile>

class QImage;

#include <memory>
#include <string>
#include <string_view>

namespace quillon::surface {

// An export file whose beginning (font and colour tables, style sheets) is known only at the
// end: the body goes to a temporary file beside it as pages finish, and commit() writes the
// beginning, the body and the end into the file, which replaces an earlier one only then.
class AssembledFile {
public:
    explicit AssembledFile(std::string path)
        : m_path(std::move(path)) {}

    // False with *error set when the file's folder cannot take the file.
    bool open(std::string* error);
    bool append(std::string_view bytes, std::string* error);
    bool commit(std::string_view head, std::string_view tail, std::string* error);
    // Leaves any earlier file as it was and removes the temporary ones.
    void discard();

private:
    bool fail(const QString& reason, std::string* error);
    qint64 copyInKernel(qint64 offset, qint64 size, QString* reason);

    std::string m_path;
    std::unique_ptr<QSaveFile> m_output;
    std::unique_ptr<QTemporaryFile> m_body;
};

// Writes a whole file (a page of paged HTML, a picture); false with *error set.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error);

// "Cannot write the export file '<path>': <reason>".
std::string cannotWrite(const std::string& path, const QString& reason);

// The path with text inserted before the extension of its file name: ("code.html", "1")
// gives "code1.html"; a name without an extension gets the text at its end.
std::string insertBeforeExtension(const std::string& path, const std::string& text);

// The folder beside the export file that holds its pictures: "code.html" has "code_files".
std::string picturesFolder(const std::string& path);

// The image as PNG bytes.
QByteArray pngBytes(const QImage& image);

} // namespace quillon::surface
