#pragma once

#include <filesystem>
#include <string>

namespace quillon::testing {

// A fresh folder of its own (mode 0700) under parent, removed with everything in it when the
// object goes. Throws std::filesystem::filesystem_error when it cannot be made.
class TemporaryFolder {
public:
    explicit TemporaryFolder(
        const std::string& prefix = "quillon-test",
        const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes the file, making the folders on its way, and returns its path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path m_path;
};

} // namespace quillon::testing
