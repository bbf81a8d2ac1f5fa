#include "surface/ExportFile_p.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace quillon::surface {
namespace {

constexpr qint64 CopyChunk = 1 << 20;
constexpr qint64 WritebackChunk = qint64{4} << 20;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// A file that goes with its descriptor: unnamed where the system allows it, else named and
// removed at once, so even a killed process leaves nothing behind. -1 with errno set.
int scratchFile(const std::string& folder) {
#ifdef O_TMPFILE
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return unnamed;
#endif
    std::string name = folder + "/.quillon-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

} // namespace

std::string cannotWrite(const std::string& path, const QString& reason) {
    return "Cannot write the export file '" + path + "': " + reason.toStdString();
}

std::string cannotWrite(const platform::OutputError& error) {
    return "Cannot write the export file '" + error.Path + "': " + error.Reason;
}

AssembledFile::~AssembledFile() {
    discard();
}

bool AssembledFile::fail(const std::string& reason, std::string* error) {
    if (error)
        *error = cannotWrite(m_path, QString::fromStdString(reason));
    discard();
    return false;
}

bool AssembledFile::failOutput(std::string* error) {
    if (error)
        *error = cannotWrite(m_output->error());
    discard();
    return false;
}

bool AssembledFile::open(std::string* error) {
    m_own = std::make_unique<platform::OutputFile>();
    m_output = m_own.get();
    if (!m_own->open(m_path))
        return failOutput(error);
    return openBody(error);
}

bool AssembledFile::open(platform::OutputSet& set, std::string* error) {
    m_output = set.open(m_path);
    if (!m_output) {
        if (error)
            *error = cannotWrite(set.error());
        return false;
    }
    return openBody(error);
}

// The body waits beside the file, where the file system may share its blocks with the file
// rather than copy them.
bool AssembledFile::openBody(std::string* error) {
    m_body = scratchFile(m_output->direct() ? temporaryFolder() : folderOf(m_output->target()));
    if (m_body < 0)
        return fail(platform::systemReason(errno), error);
    m_bodySize = 0;
    return true;
}

bool AssembledFile::append(std::string_view bytes, std::string* error) {
    if (m_body < 0)
        return fail("the file is not open", error);
    if (!writeAll(m_body, bytes))
        return fail(platform::systemReason(errno), error);
    m_bodySize += static_cast<qint64>(bytes.size());
    return true;
}

bool AssembledFile::commit(std::string_view head, std::string_view tail, std::string* error) {
    if (!m_output || m_body < 0)
        return fail("the file is not open", error);
    if (!m_output->write(head))
        return failOutput(error);
    std::string reason;
    const qint64 copied = m_output->direct() ? 0 : copyInKernel(m_bodySize, &reason);
    if (copied < 0)
        return fail(reason, error);
    // What the kernel did not copy goes through memory.
    std::string chunk;
    for (qint64 at = copied; at < m_bodySize;) {
        chunk.resize(static_cast<std::size_t>(std::min(CopyChunk, m_bodySize - at)));
        const ssize_t read = ::pread(m_body, chunk.data(), chunk.size(), at);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return fail(platform::systemReason(read < 0 ? errno : EIO), error);
        chunk.resize(static_cast<std::size_t>(read));
        if (!m_output->write(chunk))
            return failOutput(error);
        at += read;
    }
    if (!m_output->write(tail))
        return failOutput(error);
    ::close(m_body);
    m_body = -1;
    if (m_own && !m_own->commit())
        return failOutput(error);
    m_own.reset();
    m_output = nullptr;
    return true;
}

// The body copied within the kernel (no pass through user memory; a shared extent where the
// file system can) to the end of the output. Returns the bytes copied, which may fall short
// where the system cannot copy so (another file system, an older kernel), or -1 with *reason
// set when writing failed.
qint64 AssembledFile::copyInKernel(qint64 size, std::string* reason) {
    qint64 copied = 0;
#ifdef __linux__
    const int output = m_output->handle();
    const off_t start = ::lseek(output, 0, SEEK_CUR);
    qint64 writtenBack = 0;
    while (copied < size) {
        loff_t in = copied;
        const ssize_t done =
            ::copy_file_range(m_body, &in, output, nullptr,
                              static_cast<std::size_t>(std::min(size - copied, WritebackChunk)), 0);
        if (done > 0) {
            copied += done;
            // The disk starts on each copied part while the next one is copied, so the sync of
            // the commit waits for the last part only. (A hint: failures show at the sync.)
            if (start >= 0 && (copied - writtenBack >= WritebackChunk || copied == size)) {
                ::sync_file_range(output, start + writtenBack, copied - writtenBack,
                                  SYNC_FILE_RANGE_WRITE);
                writtenBack = copied;
            }
            continue;
        }
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL &&
            errno != EOPNOTSUPP && errno != EPERM) {
            *reason = platform::systemReason(errno);
            return -1;
        }
        break;
    }
#else
    Q_UNUSED(size);
    Q_UNUSED(reason);
#endif
    return copied;
}

void AssembledFile::discard() {
    if (m_body >= 0)
        ::close(m_body);
    m_body = -1;
    if (m_own)
        m_own->discard();
    m_own.reset();
    m_output = nullptr;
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
