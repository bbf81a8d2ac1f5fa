#pragma once

#include <string>

namespace quillon::platform {

// The folder the program runs from.
std::string programFolder();
// "Quillon.log" in the program's folder when that folder is writable, else in
// $XDG_STATE_HOME/quillon/ (~/.local/state/quillon/), created on demand.
std::string defaultTraceLogPath();
// Appends one line to a log file; false when the file cannot be written.
bool appendLogLine(const std::string& path, const std::string& line) noexcept;
// The local date and time as "YYYY-MM-DD hh:mm:ss".
std::string currentDateTime();

} // namespace quillon::platform
