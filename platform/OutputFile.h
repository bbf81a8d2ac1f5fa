#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How every output of the program reaches its place: a reader of the target sees the old file or
// the whole new one, never a part, and a failed or cancelled job leaves the old file as it was.
namespace quillon::platform {

// Why writing an output failed: the file it concerns and the system's reason, such as "No space
// left on device".
struct OutputError {
    std::string Path;
    std::string Reason;
};

// One output file.
//
// A target that is a regular file, or does not exist yet, is written beside itself in the same
// folder, under no name at all where the system allows it (so not even a killed process leaves a
// file behind), else under a hidden temporary name, and it replaces the target only when commit()
// succeeds; a symbolic link to the target keeps pointing at the new file, which keeps the old
// one's permissions. A target that exists and is something else (a device such as /dev/null, a
// FIFO, a terminal, /dev/stdout) is written to directly and never replaced: nothing written there
// can be taken back. Destroying a file that was not committed discards it. Linux only.
class OutputFile {
public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the output for target; false with error() set when its folder cannot take the file
    // or the target is a folder.
    bool open(const std::string& target);
    // Appends the bytes; false with error() set.
    bool write(std::string_view bytes);
    // Writes over bytes written before, at an offset from the start. Not for direct outputs.
    bool writeAt(std::uint64_t offset, std::string_view bytes);
    // The open descriptor, for writes made past this object (copies within the kernel); writes go
    // at its end. -1 when not open.
    int handle() const { return m_fd; }
    // Written to directly: the target is no regular file.
    bool direct() const { return m_mode == Mode::Direct; }
    // Makes the bytes the target: on disk first, then moved over it. False with error() set, the
    // output discarded and the target as it was.
    bool commit();
    // Removes what was written; the target stays as it was.
    void discard();

    // The file the output replaces (symbolic links followed), or the target as given when direct.
    const std::string& target() const { return m_target; }
    const OutputError& error() const { return m_error; }

private:
    friend class OutputSet;
    enum class Mode { Closed, Direct, Unnamed, Named };

    bool fail(const std::string& path, int number);
    bool fail(const std::string& path, const std::string& reason);
    bool openBeside(const std::string& folder);
    bool openNamed(const std::string& temporary);
    void keepOldPermissions();
    bool linkUnnamed(std::string& temporary);
    // Staged in an OutputSet's folder: written and closed, reopened to be written over.
    bool openStaged(const std::string& target, const std::string& temporary);
    bool reopen();
    void close();
    bool sync();
    bool moveIntoPlace();

    Mode m_mode = Mode::Closed;
    int m_fd = -1;
    std::string m_target;
    std::string m_temporary; // Named: the hidden file that becomes the target
    bool m_replaces = false; // the target exists
    OutputError m_error;
};

// Outputs that replace their targets together: the pages of paged HTML and the pictures of an
// HTML export. Every member is written under a temporary name in a hidden folder beside the first
// target; commit() moves them all into place once every one is written, then removes what
// removeOnCommit() named, then the folder, and any such folder a killed writer of the same first
// target left. A failed or cancelled set leaves every target as it was and nothing behind. A
// member whose target is no regular file is written to directly.
class OutputSet {
public:
    OutputSet();
    ~OutputSet();
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // Writes a whole member; false with error() set.
    bool write(const std::string& target, std::string_view bytes);
    // Writes over bytes of a member written before.
    bool writeAt(const std::string& target, std::uint64_t offset, std::string_view bytes);
    // A member written in pieces: open until the commit. nullptr with error() set.
    OutputFile* open(const std::string& target);
    // A file the commit removes once every member is in place (pages an earlier, longer export
    // left and the new one does not replace).
    void removeOnCommit(std::string path);
    // True when target is a member already.
    bool holds(const std::string& target) const { return m_members.count(target) > 0; }

    bool commit();
    void discard();

    const OutputError& error() const { return m_error; }

private:
    OutputFile* add(const std::string& target);
    bool fail(const OutputError& error);

    std::string m_folder; // the hidden folder of the members; made with the first
    std::map<std::string, std::unique_ptr<OutputFile>> m_members;
    std::vector<std::string> m_order; // of the targets, as added
    std::vector<std::string> m_removals;
    OutputError m_error;
};

// "No space left on device" and the like: the system's words for an error number.
std::string systemReason(int number);

} // namespace quillon::platform
