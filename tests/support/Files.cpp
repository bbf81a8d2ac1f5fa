#include "tests/support/Files.h"

#include <fstream>
#include <sstream>

namespace quillon::testing {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string readFixture(const std::string& name) {
    return readFile(std::filesystem::path(QUILLON_SOURCE_DIR) / "tests" / "fixtures" / name);
}

} // namespace quillon::testing
