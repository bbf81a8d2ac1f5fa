#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// Reading a printed listing back, for the job tests of both hosts.
namespace quillon::testing {

// Whether any line holds the piece.
inline bool hasLine(const std::vector<std::string>& lines, const std::string& piece) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(piece) != std::string::npos;
    });
}

// The code lines of the listing without their line numbers.
inline std::vector<std::string> codeOf(const std::vector<std::string>& lines) {
    std::vector<std::string> code;
    for (const std::string& line : lines)
        if (line.size() >= 5 && std::all_of(line.begin(), line.begin() + 5, ::isdigit))
            code.push_back(line.size() > 8 ? line.substr(8) : std::string());
    return code;
}

} // namespace quillon::testing
