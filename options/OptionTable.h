#pragma once

#include "options/OptionValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillon::options {

class clsOptions;

// Where an option is stored and when it is loaded. The program key's values are loaded in two
// runs: connections force indenting between them.
enum class OptionGroup {
    ProgramKey,
    ProgramKeyLate,
    Margins,
    FormBitmaps,
    Toolbar,
    MainWindow,
    NotStored
};

using OptionMember =
    std::variant<bool clsOptions::*, std::int16_t clsOptions::*, std::int32_t clsOptions::*,
                 double clsOptions::*, std::string clsOptions::*>;

// One plain option: its property, where the registry keeps it, its default.
struct OptionSpec {
    const char* Property;
    OptionGroup Group;
    const char* LoadName; // the registry name it is read under
    const char* SaveName; // the registry name it is written under (differs only in case)
    int SaveRank;         // its place among the program key's values when saved; 0 elsewhere
    OptionMember Member;
    OptionValue Default; // of the member's type
    OptionValue (*ComputedDefault)() = nullptr;
};

// Every plain option (fonts and header codes are collections of their own), in the order they
// are loaded; the other keys' values are saved in this order too.
const std::vector<OptionSpec>& optionTable();
// The registry key of a group: the program key, or a sub-key of it.
std::string groupKey(OptionGroup group);
// The sub-key name of a group below the program key; empty for the program key itself.
const char* groupSubKey(OptionGroup group);
OptionValue defaultValue(const OptionSpec& row);
OptionValue optionValue(const clsOptions& options, const OptionSpec& row);
// Converts the value to the option's type and stores it; a text of the wrong kind raises error
// 13 and leaves the option as it was.
void setOptionValue(clsOptions& options, const OptionSpec& row, const OptionValue& value);
// The program key's options in the order they are saved.
std::vector<const OptionSpec*> programKeySaveOrder();

} // namespace quillon::options
