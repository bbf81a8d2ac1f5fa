#pragma once

#include "host/providers/ExportedModule.h"

namespace quillon::host::providers {

inline constexpr int acStandardModule = 0;
inline constexpr int acClassModule = 1;

// A file written by Access's SaveAsText: a standard module (type 0), a class module (type 1,
// marked by its VB_GlobalNameSpace ... attributes at the top, or by the editor's class header),
// or a form or report whose code follows the line CodeBehindForm (class module Form_X or
// Report_X, X being the file's base name). Other objects (queries, macros, forms without code)
// give no module and no problem. Encodings as parseExportedModule.
ParsedModuleFile parseAccessExport(std::span<const std::byte> bytes, std::string_view fileName,
                                   int codePage = 1252);

} // namespace quillon::host::providers
