/*
 * Finds where the log file belongs, appends lines to it and supplies a time stamp.
 * defaultTraceLogPath() starts from programFolder() and moves to a per-user folder when it cannot
 * write there. appendLogLine() opens and closes the file on each call, so no handle is shared
 * between calls.
 */
#include "platform/TraceLog.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace quillon::platform {

namespace fs = std::filesystem;

std::string programFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return fs::current_path(error).string();
    return exe.parent_path().string();
}

std::string defaultTraceLogPath() {
    const std::string folder = programFolder();
    if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0)
        return (fs::path(folder) / "Quillon.log").string();
    fs::path state;
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = fs::path(home) / ".local" / "state";
    else
        state = fs::temp_directory_path();
    std::error_code error;
    // A failure is not reported here; the path is returned regardless.
    fs::create_directories(state / "quillon", error);
    return (state / "quillon" / "Quillon.log").string();
}

bool appendLogLine(const std::string& path, const std::string& line) noexcept {
    try {
        std::ofstream out(path, std::ios::app | std::ios::binary);
        if (!out)
            return false;
        out << line << '\n';
        return static_cast<bool>(out);
    } catch (...) {
        return false;
    }
}

std::string currentDateTime() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

} // namespace quillon::platform
