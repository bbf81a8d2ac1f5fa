#include "surface/ExportFile_p.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

#ifdef __linux__
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillon::surface {
namespace {

constexpr qint64 CopyChunk = 1 << 20;
constexpr qint64 WritebackChunk = qint64{4} << 20;

QString qPath(const std::string& path) {
    return QString::fromStdString(path);
}

} // namespace

std::string cannotWrite(const std::string& path, const QString& reason) {
    return "Cannot write the export file '" + path + "': " + reason.toStdString();
}

bool AssembledFile::fail(const QString& reason, std::string* error) {
    if (error)
        *error = cannotWrite(m_path, reason);
    discard();
    return false;
}

bool AssembledFile::open(std::string* error) {
    const QString path = qPath(m_path);
    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("it is a folder"), error);
    m_output = std::make_unique<QSaveFile>(path);
    if (!m_output->open(QIODevice::WriteOnly))
        return fail(m_output->errorString(), error);
    // The body waits beside the file, on the same disk, under a name of its own.
    const QFileInfo info(path);
    m_body = std::make_unique<QTemporaryFile>(info.absolutePath() + "/." + info.fileName() +
                                              ".XXXXXX.part");
    if (!m_body->open())
        return fail(m_body->errorString(), error);
    return true;
}

bool AssembledFile::append(std::string_view bytes, std::string* error) {
    if (!m_body)
        return fail(QStringLiteral("the file is not open"), error);
    const auto size = static_cast<qint64>(bytes.size());
    if (m_body->write(bytes.data(), size) != size)
        return fail(m_body->errorString(), error);
    return true;
}

bool AssembledFile::commit(std::string_view head, std::string_view tail, std::string* error) {
    if (!m_output || !m_body)
        return fail(QStringLiteral("the file is not open"), error);
    const auto write = [&](const char* data, qint64 size) {
        return m_output->write(data, size) == size;
    };
    const auto headSize = static_cast<qint64>(head.size());
    if (!write(head.data(), headSize) || !m_output->flush())
        return fail(m_output->errorString(), error);
    if (!m_body->flush())
        return fail(m_body->errorString(), error);
    const qint64 bodySize = m_body->size();
    QString reason;
    const qint64 copied = copyInKernel(headSize, bodySize, &reason);
    if (copied < 0)
        return fail(reason, error);
    // What the kernel did not copy goes through memory.
    if (!m_output->seek(headSize + copied) || !m_body->seek(copied))
        return fail(m_output->errorString(), error);
    QByteArray chunk;
    while (!m_body->atEnd()) {
        chunk = m_body->read(CopyChunk);
        if (chunk.isEmpty() || !write(chunk.constData(), chunk.size()))
            return fail(chunk.isEmpty() ? m_body->errorString() : m_output->errorString(), error);
    }
    if (!write(tail.data(), static_cast<qint64>(tail.size())) || !m_output->commit())
        return fail(m_output->errorString(), error);
    m_output.reset();
    m_body.reset();
    return true;
}

// The body copied within the kernel (no pass through user memory; a shared extent where the
// file system can) into the output after its head. Returns the bytes copied, which may fall
// short where the system cannot copy so (another file system, an older kernel), or -1 with
// *reason set when writing failed.
qint64 AssembledFile::copyInKernel(qint64 offset, qint64 size, QString* reason) {
    qint64 copied = 0;
#ifdef __linux__
    qint64 writtenBack = 0;
    while (copied < size) {
        loff_t in = copied;
        loff_t out = offset + copied;
        const ssize_t done =
            ::copy_file_range(m_body->handle(), &in, m_output->handle(), &out,
                              static_cast<std::size_t>(std::min(size - copied, WritebackChunk)), 0);
        if (done > 0) {
            copied += done;
            // The disk starts on each copied part while the next one is copied, so the sync of
            // the commit waits for the last part only. (A hint: failures show at the sync.)
            if (copied - writtenBack >= WritebackChunk || copied == size) {
                ::sync_file_range(m_output->handle(), offset + writtenBack, copied - writtenBack,
                                  SYNC_FILE_RANGE_WRITE);
                writtenBack = copied;
            }
            continue;
        }
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL &&
            errno != EOPNOTSUPP && errno != EPERM) {
            *reason = qt_error_string(errno);
            return -1;
        }
        break;
    }
#else
    Q_UNUSED(offset);
    Q_UNUSED(size);
    Q_UNUSED(reason);
#endif
    return copied;
}

void AssembledFile::discard() {
    if (m_output)
        m_output->cancelWriting();
    m_output.reset();
    m_body.reset(); // removes the temporary file
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
    QFile file(qPath(path));
    const auto size = static_cast<qint64>(bytes.size());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), size) != size || !file.flush()) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

std::string insertBeforeExtension(const std::string& path, const std::string& text) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return path + text;
    return path.substr(0, dot) + text + path.substr(dot);
}

std::string picturesFolder(const std::string& path) {
    const std::string marked = insertBeforeExtension(path, "\n");
    return marked.substr(0, marked.find('\n')) + "_files";
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace quillon::surface
