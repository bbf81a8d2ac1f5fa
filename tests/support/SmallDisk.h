#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

// A file system of its own, of a few kilobytes, for tests of what a full disk does: a tmpfs
// mounted at a fresh temporary folder while the object lives. Mounting needs root (or the
// right to mount); without it mounted() is false and why() says so, for the test to skip.
namespace quillon::testing {

class SmallDisk {
public:
    SmallDisk(const std::string& name, std::size_t bytes) {
        std::error_code error;
        m_path = std::filesystem::temp_directory_path() /
                 (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(m_path, error);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0)
            m_mounted = true;
        else
            m_why = std::string("a small disk cannot be mounted here (") + std::strerror(errno) +
                    "); the test needs root";
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    const std::filesystem::path& path() const { return m_path; }

private:
    static int& counter() {
        static int next = 0;
        return next;
    }

    std::filesystem::path m_path;
    bool m_mounted = false;
    std::string m_why;
};

} // namespace quillon::testing
