#pragma once

#include "host/providers/VbaProject.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Office documents with macros: Office 97-2003 compound files (Excel, Word, PowerPoint), OOXML
// packages (the VBA part found through the package relationships) and bare vbaProject.bin files.
namespace quillon::host::providers {

enum class OfficeHost { Unknown, Excel, Word, PowerPoint };

struct OfficeDocument {
    OfficeHost Host = OfficeHost::Unknown; // Unknown for a bare project file
    VbaProject Project;
};

// Reads the document's VBA project. Raises DocumentError: NotAnOfficeDocument,
// DamagedContainer, NoVbaProject or DamagedProject.
OfficeDocument readOfficeDocument(std::span<const std::byte> bytes);
// The same, taking over the bytes rather than copying them.
OfficeDocument readOfficeDocument(std::string bytes);

// The host's Application.Name: "Microsoft Excel", "Microsoft Word", "Microsoft PowerPoint".
std::string applicationName(OfficeHost host);

// The VBA storage of a PowerPoint 97 "PowerPoint Document" stream, reached through the
// presentation's persist directory: the bytes of the embedded compound file (inflated when
// stored compressed), or nothing when the presentation has no macros. A compressed storage cut
// short is inflated as far as it goes and padded to the size it claims; EndsEarly then says what
// was wrong, so the caller can refuse it when what it holds is no project. `currentUser` is the
// "Current User" stream. Raises DocumentError (DamagedContainer) on broken records.
struct PowerPointStorage {
    std::string Bytes;
    std::string EndsEarly;
};
std::optional<PowerPointStorage> powerPointVbaStorage(std::string_view document,
                                                      std::string_view currentUser);

} // namespace quillon::host::providers
