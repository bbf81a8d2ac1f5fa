#pragma once

#include <string_view>

// The program's resource string table, compiled in from resources/KeywordStringTable.txt.
namespace quillon::analysis {

// Error number of a string that is not in the table.
inline constexpr int ErrResourceNotFound = 326;

// The string with the number; raises quillon::Error ErrResourceNotFound when the table has none.
std::string_view LoadResString(long number);
// Number of strings in the table; they are numbered from 1 without gaps.
long resourceStringCount();

} // namespace quillon::analysis
