#pragma once

#include <functional>
#include <string>
#include <vector>

// The Help command: the manual, an HTML page opened in the desktop's browser.
namespace quillon::toolbars {

// Where the manual's first page may be, relative to the folder of the windowed program: installed
// under PREFIX/libexec/quillon or PREFIX/bin, or built in the build tree's app folder.
const std::vector<std::string>& manualLocations();
// The first of those places that holds the manual, below programFolder; empty when none does.
std::string manualPath(const std::string& programFolder);

// How a page is opened; false when the desktop could not open it. Without one, the desktop's
// opener of exported files opens it.
using HelpViewer = std::function<bool(const std::string& path)>;
void setHelpViewer(HelpViewer viewer);

// Opens the manual of the running program. A missing manual, or one the desktop cannot open,
// gives a message saying where it was looked for; false then.
bool ShowHelp();
// The same for a program in programFolder.
bool ShowHelp(const std::string& programFolder);

} // namespace quillon::toolbars
