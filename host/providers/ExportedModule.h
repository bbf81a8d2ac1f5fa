#pragma once

#include "host/providers/ExportProblem.h"
#include "host/providers/ModuleSource.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::host::providers {

// One module read from a file: its name, its type (the editor's component type for editor
// exports, the Access module type for Access exports) and its text as the editor shows it.
struct ExportedModule {
    std::string Name;
    int Type = 0;
    ModuleSource Source;
};

// The module of one file, or none when the file failed (a problem with Skipped set says why)
// or holds no module (an Access object without code); warnings are problems not skipped.
struct ParsedModuleFile {
    std::optional<ExportedModule> Module;
    std::vector<FileProblem> Problems;
};

// A file written by the editor's Export File: .bas (type 1), .cls (2, or 100 for a document
// module), .frm (3), .doccls (100). The header (VERSION line, Begin ... End block) and every
// Attribute line are dropped; the name is Attribute VB_Name, else the file's base name. The
// bytes are UTF-8 or UTF-16 after a byte-order mark, otherwise in the code page. fileName
// names the file in messages and gives its extension.
ParsedModuleFile parseExportedModule(std::span<const std::byte> bytes, std::string_view fileName,
                                     int codePage = 1252);

} // namespace quillon::host::providers
