#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Running the quillon program as the user runs it, for the command-line tests.
namespace quillon::testing {

struct Outcome {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

std::string readFile(const std::filesystem::path& path);

// A folder of its own under the temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Runs the built program with the hives in `registry` (machine-wide ones too), its output
// and errors kept in files of `folder`; `programsFirst`, when given, is searched for programs
// before the system's folders; `input`, when given, is its standard input.
Outcome runQuillon(const std::vector<std::string>& args, const std::filesystem::path& folder,
                   const std::filesystem::path& registry,
                   const std::filesystem::path& programsFirst = {},
                   const std::filesystem::path& input = {});

} // namespace quillon::testing
