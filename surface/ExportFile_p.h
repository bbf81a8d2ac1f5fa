#pragma once

#include "platform/OutputFile.h"

#include <QByteArray>
#include <QString>

class QImage;

#include <memory>
#include <string>
#include <string_view>

namespace quillon::surface {

// An export file whose beginning (font and colour tables, style sheets) is known only at the
// end: the body waits in an unnamed scratch file as pages finish, and commit() writes the
// beginning, the body and the end into the output, which replaces an earlier file only then.
// The output is a file of its own, or a member of a set that is committed with the set.
class AssembledFile {
public:
    explicit AssembledFile(std::string path)
        : m_path(std::move(path)) {}
    ~AssembledFile();

    // False with *error set when the file's folder cannot take the file.
    bool open(std::string* error);
    bool open(platform::OutputSet& set, std::string* error);
    bool append(std::string_view bytes, std::string* error);
    // Assembles the file; a file of its own is committed too.
    bool commit(std::string_view head, std::string_view tail, std::string* error);
    // Leaves any earlier file as it was and removes the scratch file.
    void discard();

private:
    bool openBody(std::string* error);
    bool fail(const std::string& reason, std::string* error);
    bool failOutput(std::string* error);
    qint64 copyInKernel(qint64 size, std::string* reason);

    std::string m_path;
    std::unique_ptr<platform::OutputFile> m_own;
    platform::OutputFile* m_output = nullptr;
    int m_body = -1;
    qint64 m_bodySize = 0;
};

// "Cannot write the export file '<path>': <reason>".
std::string cannotWrite(const std::string& path, const QString& reason);
std::string cannotWrite(const platform::OutputError& error);

// The path with text inserted before the extension of its file name: ("code.html", "1")
// gives "code1.html"; a name without an extension gets the text at its end.
std::string insertBeforeExtension(const std::string& path, const std::string& text);

// The folder beside the export file that holds its pictures: "code.html" has "code_files".
std::string picturesFolder(const std::string& path);

// The image as PNG bytes.
QByteArray pngBytes(const QImage& image);

} // namespace quillon::surface
