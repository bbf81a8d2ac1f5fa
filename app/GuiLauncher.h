#pragma once

#include <string>
#include <vector>

// Finding the windowed program that `quillon gui` starts: the command line itself never loads
// Qt Widgets, so the windows live in a program of their own.
namespace quillon::app {

inline constexpr const char* WindowedProgramName = "quillon-gui";

// Where the windowed program may be, relative to the folder of the program: beside it (the
// build tree), or in PREFIX/libexec/quillon when the program is in PREFIX/bin.
const std::vector<std::string>& windowedProgramLocations();
// The first of those places below programFolder that holds an executable file; empty when none
// does.
std::string windowedProgram(const std::string& programFolder);

} // namespace quillon::app
