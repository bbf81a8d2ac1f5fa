#include "platform/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::platform {
namespace {

constexpr int MaxLinkHops = 40;
constexpr const char* StagingMark = ".parts-";
constexpr int NameAttempts = 16;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder with every link and "." or ".." resolved; empty (errno set) when it cannot be.
std::string realFolder(const std::string& folder) {
    char buffer[PATH_MAX];
    if (!::realpath(folder.c_str(), buffer))
        return {};
    return buffer;
}

// A hidden name beside the target that no other writer uses at the same moment.
std::string temporaryName(const std::string& target, const char* suffix) {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string tag;
    for (int i = 0; i < 8; ++i)
        tag += Letters[random() % (sizeof Letters - 1)];
    return joined(folderOf(target), "." + nameOf(target) + "." + tag + suffix);
}

bool descriptorsByPath() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// What stands at a target, with symbolic links followed to the file they name.
struct Place {
    enum Kind { Create, Replace, Direct, Folder, Unreachable } What = Create;
    std::string Path;
    int Error = 0;
};

Place placeOf(const std::string& target) {
    if (target.empty() || target.back() == '/')
        return {Place::Folder, target};
    std::string path = target;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        const std::string folder = realFolder(folderOf(path));
        // A missing folder: opening the file there says so.
        if (folder.empty())
            return {Place::Create, path};
        // A process's descriptors (/dev/stdout, /dev/fd/1) are written to as they are.
        if (folder == "/proc" || folder.rfind("/proc/", 0) == 0)
            return {Place::Direct, target};
        const std::string file = joined(folder, nameOf(path));
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0)
            return errno == ENOENT ? Place{Place::Create, file}
                                   : Place{Place::Unreachable, file, errno};
        if (S_ISLNK(info.st_mode)) {
            char link[PATH_MAX];
            const ssize_t length = ::readlink(file.c_str(), link, sizeof link - 1);
            if (length < 0)
                return {Place::Unreachable, file, errno};
            const std::string next(link, static_cast<std::size_t>(length));
            path = !next.empty() && next.front() == '/' ? next : joined(folder, next);
            continue;
        }
        if (S_ISREG(info.st_mode))
            return {Place::Replace, file};
        if (S_ISDIR(info.st_mode))
            return {Place::Folder, file};
        return {Place::Direct, target};
    }
    return {Place::Unreachable, target, ELOOP};
}

// Writes every byte, at the end or at an offset; false with errno set.
bool writeAll(int fd, std::string_view bytes, bool positioned, std::uint64_t offset) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t done = positioned ? ::pwrite(fd, data, left, static_cast<off_t>(offset))
                                        : ::write(fd, data, left);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0) {
            errno = EIO;
            return false;
        }
        data += done;
        left -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

// The folder's entry for a renamed file reaches the disk too.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string systemReason(int number) {
    return std::strerror(number);
}

// ---- One file -------------------------------------------------------------------------------

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::fail(const std::string& path, int number) {
    return fail(path, systemReason(number));
}

bool OutputFile::fail(const std::string& path, const std::string& reason) {
    m_error = {path, reason};
    discard();
    return false;
}

bool OutputFile::open(const std::string& target) {
    discard();
    m_error = {};
    m_replaces = false;
    const Place place = placeOf(target);
    switch (place.What) {
    case Place::Unreachable:
        return fail(target, place.Error);
    case Place::Folder:
        return fail(target, "it is a folder");
    case Place::Direct:
        m_target = target;
        // Appending keeps what a shell's ">>" asked of standard output.
        m_fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0)
            return fail(target, errno);
        m_mode = Mode::Direct;
        return true;
    case Place::Replace:
        m_replaces = true;
        [[fallthrough]];
    case Place::Create:
        m_target = place.Path;
        return openBeside(folderOf(place.Path));
    }
    return false;
}

bool OutputFile::openBeside(const std::string& folder) {
#ifdef O_TMPFILE
    if (descriptorsByPath()) {
        m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_mode = Mode::Unnamed;
            return true;
        }
        // File systems without unnamed files get a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(m_target, errno);
    }
#endif
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        if (openNamed(temporaryName(m_target, ".part")))
            return true;
        if (errno != EEXIST)
            return fail(m_target, errno);
    }
    return fail(m_target, EEXIST);
}

bool OutputFile::openNamed(const std::string& temporary) {
    m_fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return false;
    m_mode = Mode::Named;
    m_temporary = temporary;
    return true;
}

bool OutputFile::openStaged(const std::string& target, const std::string& temporary) {
    m_error = {};
    const Place place = placeOf(target);
    switch (place.What) {
    case Place::Unreachable:
        return fail(target, place.Error);
    case Place::Folder:
        return fail(target, "it is a folder");
    case Place::Direct:
        return open(target);
    case Place::Replace:
        m_replaces = true;
        [[fallthrough]];
    case Place::Create:
        m_target = place.Path;
        return openNamed(temporary) || fail(m_target, errno);
    }
    return false;
}

bool OutputFile::write(std::string_view bytes) {
    if (m_fd < 0)
        return fail(m_target, EBADF);
    return writeAll(m_fd, bytes, false, 0) || fail(m_target, errno);
}

bool OutputFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    if (m_mode == Mode::Direct)
        return fail(m_target, "what was written to it cannot be written over");
    if (m_fd < 0)
        return fail(m_target, EBADF);
    return writeAll(m_fd, bytes, true, offset) || fail(m_target, errno);
}

bool OutputFile::reopen() {
    if (m_fd >= 0)
        return true;
    if (m_mode != Mode::Named)
        return fail(m_target, EBADF);
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CLOEXEC);
    return m_fd >= 0 || fail(m_target, errno);
}

void OutputFile::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// The new file reads and writes as the one it replaces did (a document has no use for set-id
// bits), as far as the process may make it so: otherwise it is the process's, readable all the
// same.
void OutputFile::keepOldPermissions() {
    struct stat old {};
    if (!m_replaces || ::stat(m_target.c_str(), &old) != 0 ||
        ::fchmod(m_fd, old.st_mode & 0777) != 0 || ::geteuid() != 0)
        return;
    // Root gives the file back to its owner; should that fail, the file stays root's.
    if (::fchown(m_fd, old.st_uid, old.st_gid) != 0)
        return;
}

// A full disk or a failing device may show only here, once the written pages go to the disk.
bool OutputFile::sync() {
    if (::fsync(m_fd) == 0 || errno == EINVAL || errno == EROFS)
        return true;
    return fail(m_target, errno);
}

bool OutputFile::linkUnnamed(std::string& temporary) {
    const std::string descriptor = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        temporary = temporaryName(m_target, ".part");
        if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, temporary.c_str(),
                     AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return fail(m_target, errno);
    }
    return fail(m_target, EEXIST);
}

bool OutputFile::commit() {
    switch (m_mode) {
    case Mode::Closed:
        return fail(m_target, EBADF);
    case Mode::Direct:
        close();
        m_mode = Mode::Closed;
        return true;
    case Mode::Unnamed: {
        keepOldPermissions();
        std::string temporary;
        if (!sync() || !linkUnnamed(temporary))
            return false;
        if (::rename(temporary.c_str(), m_target.c_str()) != 0) {
            const int number = errno;
            ::unlink(temporary.c_str());
            return fail(m_target, number);
        }
        close();
        m_mode = Mode::Closed;
        syncFolder(folderOf(m_target));
        return true;
    }
    case Mode::Named:
        keepOldPermissions();
        if (!sync())
            return false;
        close();
        return moveIntoPlace();
    }
    return false;
}

// The staged file becomes the target; its folder is made when missing (a folder of pictures).
bool OutputFile::moveIntoPlace() {
    if (m_mode == Mode::Direct) {
        close();
        m_mode = Mode::Closed;
        return true;
    }
    int result = ::rename(m_temporary.c_str(), m_target.c_str());
    if (result != 0 && errno == ENOENT && ::mkdir(folderOf(m_target).c_str(), 0777) == 0)
        result = ::rename(m_temporary.c_str(), m_target.c_str());
    if (result != 0)
        return fail(m_target, errno);
    m_temporary.clear();
    m_mode = Mode::Closed;
    return true;
}

void OutputFile::discard() {
    close();
    if (m_mode == Mode::Named && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
    m_mode = Mode::Closed;
}

// ---- A set of files -------------------------------------------------------------------------

namespace {

// The staging folders beside the first target that writers killed before they could commit
// left behind (".code1.html.<pid>.parts-XXXXXX" of a process that is gone) go with their files.
void removeAbandonedStaging(const std::string& staging) {
    const std::string folder = folderOf(staging);
    const std::string name = nameOf(staging);
    const std::size_t mark = name.find(StagingMark);
    const std::size_t pidStart = name.rfind('.', mark - 1);
    if (mark == std::string::npos || pidStart == std::string::npos)
        return;
    const std::string prefix = name.substr(0, pidStart + 1);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    std::vector<std::string> abandoned;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string candidate = entry->d_name;
        const std::size_t at = candidate.find(StagingMark, prefix.size());
        if (candidate == name || candidate.rfind(prefix, 0) != 0 || at == std::string::npos)
            continue;
        const std::string pid = candidate.substr(prefix.size(), at - prefix.size());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
            abandoned.push_back(joined(folder, candidate));
    }
    ::closedir(listing);
    for (const std::string& path : abandoned) {
        if (DIR* files = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(files))
                if (entry->d_name[0] != '.')
                    ::unlink(joined(path, entry->d_name).c_str());
            ::closedir(files);
        }
        ::rmdir(path.c_str());
    }
}

} // namespace

OutputSet::OutputSet() = default;

OutputSet::~OutputSet() {
    discard();
}

bool OutputSet::fail(const OutputError& error) {
    m_error = error;
    discard();
    return false;
}

OutputFile* OutputSet::add(const std::string& target) {
    if (const auto found = m_members.find(target); found != m_members.end())
        return found->second.get();
    if (m_folder.empty()) {
        std::string folder = realFolder(folderOf(target));
        if (folder.empty()) {
            fail({target, systemReason(errno)});
            return nullptr;
        }
        // Named after the writing process, so a later set can tell a killed writer's folder.
        std::string pattern =
            joined(folder, "." + nameOf(target) + "." + std::to_string(::getpid()) + StagingMark +
                               "XXXXXX");
        if (!::mkdtemp(pattern.data())) {
            fail({target, systemReason(errno)});
            return nullptr;
        }
        m_folder = pattern;
    }
    auto member = std::make_unique<OutputFile>();
    if (!member->openStaged(target, joined(m_folder, std::to_string(m_order.size())))) {
        fail(member->error());
        return nullptr;
    }
    OutputFile* added = member.get();
    m_members.emplace(target, std::move(member));
    m_order.push_back(target);
    return added;
}

bool OutputSet::write(const std::string& target, std::string_view bytes) {
    OutputFile* member = add(target);
    if (!member)
        return false;
    if (!member->write(bytes))
        return fail(member->error());
    // Written whole: a set of many pages keeps no descriptor open per page.
    if (!member->direct())
        member->close();
    return true;
}

bool OutputSet::writeAt(const std::string& target, std::uint64_t offset, std::string_view bytes) {
    const auto found = m_members.find(target);
    if (found == m_members.end())
        return fail({target, systemReason(ENOENT)});
    OutputFile& member = *found->second;
    if (!member.reopen() || !member.writeAt(offset, bytes))
        return fail(member.error());
    member.close();
    return true;
}

OutputFile* OutputSet::open(const std::string& target) {
    return add(target);
}

void OutputSet::removeOnCommit(std::string path) {
    m_removals.push_back(std::move(path));
}

// Every member on the disk first, then all moved into place: a failure before the moves leaves
// every target as it was.
bool OutputSet::commit() {
    for (const std::string& target : m_order) {
        OutputFile& member = *m_members.at(target);
        if (member.m_mode != OutputFile::Mode::Named)
            continue;
        if (!member.reopen())
            return fail(member.error());
        member.keepOldPermissions();
        if (!member.sync())
            return fail(member.error());
        member.close();
    }
    std::set<std::string> folders;
    for (const std::string& target : m_order) {
        OutputFile& member = *m_members.at(target);
        if (!member.moveIntoPlace())
            return fail(member.error());
        folders.insert(folderOf(member.target()));
    }
    for (const std::string& path : m_removals)
        ::unlink(path.c_str());
    removeAbandonedStaging(m_folder);
    discard();
    for (const std::string& folder : folders)
        syncFolder(folder);
    return true;
}

void OutputSet::discard() {
    for (auto& [target, member] : m_members)
        member->discard();
    m_members.clear();
    m_order.clear();
    m_removals.clear();
    if (!m_folder.empty())
        ::rmdir(m_folder.c_str());
    m_folder.clear();
}

} // namespace quillon::platform
