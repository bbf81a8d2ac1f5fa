#pragma once

#include "host/providers/VbaProject.h"

#include <string>

// The bundled example: the exported module files of examples/Example as one Excel project.
namespace quillon::test {

// Reads the folder's files in the project's order; the stored text of each module is the
// exported file from its Attribute VB_Name line on, decoded from Windows-1252.
host::providers::VbaProject exampleProject(const std::string& folder);

} // namespace quillon::test
