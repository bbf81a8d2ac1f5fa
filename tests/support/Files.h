#pragma once

#include <filesystem>
#include <string>

namespace quillon::testing {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// A file of tests/fixtures by its path there, such as "analysis/IndentInput.bas".
std::string readFixture(const std::string& name);

} // namespace quillon::testing
