#pragma once

#include "platform/ListControl.h"
#include "platform/Window.h"

#include <functional>
#include <string>
#include <string_view>

// The window utilities every part of the program shares. None raises an error to its caller.
namespace quillon::host {

inline constexpr int ResourceApplicationIcon = 101;
inline constexpr int ResourceBanner = 107;

// Shows a window modally (above owner when given) with an optional background picture and
// message, then raises it. A window that is already shown is raised all the same.
void ShowForm(platform::Window& form, platform::Window* owner = nullptr,
              const platform::Picture& picture = {}, std::string_view message = {});
// True at once when the window is the foreground window; otherwise raises it and tells whether
// the window system agreed.
bool ForceForeground(platform::Window& window);
// Caption "Quillon 1.0" and the application icon.
void ShowCaption(platform::Window& form);
// Selects the first item beginning with text (any case); its index, or -1 with nothing selected.
int PositionItemInControl(platform::ListControl& list, std::string_view text);
// True when path names a regular file that can be opened for reading; folders, devices, FIFOs
// and failures give false.
bool FileExists(const std::string& path);
// Replaces %NAME% by the environment variable NAME (empty when unset), from the start each time,
// until no pair of per-cent signs encloses a name; "%%" stops the replacement. A transform, when
// given, turns each value into the text that replaces the name (escaping it for a format).
void ReplaceEnvironmentVariables(
    std::string& text, const std::function<std::string(std::string_view)>& transform = {});
// Appends the date and text to the trace log when tracing is on.
void WriteTrace(const std::string& text);
platform::Picture GetApplicationIcon();

} // namespace quillon::host
