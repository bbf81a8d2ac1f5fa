#pragma once

#include <string>

namespace quillon::options {
class clsOptions;
}

namespace quillon::app {

// Sets one option, named as the registry names it (or by its property name), from a command
// line text, after the checks saving would make: a value validation would replace is refused.
// Nothing is saved. Returns why the value was refused; empty when it was set.
std::string overrideOption(options::clsOptions& options, const std::string& name,
                           const std::string& text);

} // namespace quillon::app
