#pragma once

#include <string>

namespace quillon::options {

// The three thirds of a page header or footer line, each a text or a macro.
struct clsHeaderCode {
    std::string Left;
    std::string Centre;
    std::string Right;
};

} // namespace quillon::options
