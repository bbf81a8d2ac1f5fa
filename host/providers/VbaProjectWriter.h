#pragma once

#include "host/providers/OfficeDocument.h"
#include "host/providers/VbaProject.h"

#include <string>
#include <string_view>

// Our own writer of VBA projects, so tests and the bundled example get small documents that
// show exactly one case each. Module streams carry only compressed source (no compiled code),
// which Office recompiles on opening. What the writer writes, the readers read back unchanged.
namespace quillon::host::providers {

// A bare project file (the vbaProject.bin of a package): a compound file whose root holds
// PROJECT, PROJECTwm and the VBA storage.
std::string writeVbaProjectFile(const VbaProject& project);

// An Office 97 compound file: an Excel 97 workbook with one empty sheet and the project in
// _VBA_PROJECT_CUR, or (for tests) a Word document whose WordDocument stream is a stub and the
// project in Macros.
std::string writeOffice97Document(const VbaProject& project, OfficeHost host);

// An OOXML package whose main part relates to the project part `projectPart` (a part name such
// as "xl/vbaProject.bin").
std::string writeOpenXmlDocument(const VbaProject& project, OfficeHost host,
                                 std::string_view projectPart);

} // namespace quillon::host::providers
