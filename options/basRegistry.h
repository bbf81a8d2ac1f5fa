#pragma once

#include "options/OptionValue.h"

#include <string>

// Reading and writing one option in the registry, under the hive in use.
namespace quillon::options {

// The program's key below the hive, with its trailing backslash; sub-keys are appended to it.
inline constexpr const char* ProgramKey = "Software\\Tallowmere\\Quillon\\";

// The name of the hive in use, set again before every read and write.
std::string& RegistryHive();

// Chooses the hive: HKEY_LOCAL_MACHINE when a test value can be written there, otherwise
// HKEY_CURRENT_USER. When neither can be written, says "Failure to update registry" and keeps
// HKEY_LOCAL_MACHINE. A hive whose file could be written but is damaged is told with its path
// instead, and a damaged machine-wide hive stays the hive in use: the user's never silently
// takes its place.
void SelectRegistryRoot();

// Identical registry problems are told once while a scope lives: a command of the command line,
// one load or one save of the options. Scopes nest; the outermost one counts.
class RegistryReportScope {
public:
    RegistryReportScope();
    ~RegistryReportScope();
    RegistryReportScope(const RegistryReportScope&) = delete;
    RegistryReportScope& operator=(const RegistryReportScope&) = delete;
};

// True when a registry problem (a damaged hive, no hive that can be written) was told since the
// outermost scope began.
bool RegistryProblemTold();

// One value below the hive in use (key is a path such as ProgramKey + "Margins"). Found: its
// text, or the Boolean of the text when the default is a Boolean. Missing or unreadable: the
// default, unchanged in type. An error inside gives an empty value. Writes one trace line.
OptionValue ReadOption(const std::string& key, const std::string& valueName,
                       const OptionValue& defaultValue);
// Writes one value below the hive in use: a Boolean as "1" or "0", anything else as its text.
// Writes one trace line; true when the value was written.
bool SaveOption(const std::string& key, const std::string& valueName, const OptionValue& value);

// "-1", "1" and "True" (exactly) are true; any other text is false.
bool StringToBoolean(const std::string& text);
std::string BooleanToString(bool flag);

} // namespace quillon::options
