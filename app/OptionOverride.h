#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillon::options {
class clsOptions;
}

namespace quillon::app {

// Sets one option, named as the registry names it (or by its property name), from a command
// line text, after the checks saving would make: a value validation would replace is refused.
// Nothing is saved. Returns why the value was refused; empty when it was set.
std::string overrideOption(options::clsOptions& options, const std::string& name,
                           const std::string& text);
using NamedValue = std::pair<std::string, std::string>;
// Sets several options at once and checks them together, so their order never matters; nothing
// is set when one is refused. Returns why, empty when all were set.
std::string overrideOptions(options::clsOptions& options, const std::vector<NamedValue>& settings);
// Warns on standard error of each stored value the last load could not read.
void warnOfUnreadableOptions(const options::clsOptions& options);

} // namespace quillon::app
