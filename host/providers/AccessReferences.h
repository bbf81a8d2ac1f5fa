#pragma once

#include "host/providers/MemoryHost.h"

#include <string_view>
#include <vector>

// The references of an Access application, as the source-control exporters of Access save them
// beside the objects: references.csv, one reference a line, "{GUID},major,minor" for a type
// library and the full path of the database for a project.
namespace quillon::host::providers {

inline constexpr std::string_view AccessReferencesFileName = "references.csv";
inline constexpr std::size_t MaxAccessReferencesBytes = std::size_t{1} << 20;
inline constexpr std::size_t MaxAccessReferences = 1000;

struct AccessReferenceList {
    std::vector<ReferenceData> References;
    // 1-based numbers of the lines that are no reference (a "{" line without two version
    // numbers); the others are read all the same.
    std::vector<long> BadLines;
};

// Reads the list from decoded text. A type library is named after the table of well-known
// libraries, else by its GUID; a project after its database's file name.
AccessReferenceList parseAccessReferences(std::string_view text);

// The name the References collection gives a well-known type library ("DAO", "Office", ...), by
// its GUID in braces, ignoring case; empty for a library not in the table.
std::string_view knownTypeLibraryName(std::string_view guid);

} // namespace quillon::host::providers
