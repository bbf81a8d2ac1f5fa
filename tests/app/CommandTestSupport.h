#pragma once

#include "tests/support/Files.h"
#include "tests/support/TemporaryFolder.h"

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

// Runs the built program with the hives in `registry` (machine-wide ones too), its output
// and errors kept in files of `folder`; `programsFirst`, when given, is searched for programs
// before the system's folders; `input`, when given, is its standard input.
Outcome runQuillon(const std::vector<std::string>& args, const std::filesystem::path& folder,
                   const std::filesystem::path& registry,
                   const std::filesystem::path& programsFirst = {},
                   const std::filesystem::path& input = {});

} // namespace quillon::testing
