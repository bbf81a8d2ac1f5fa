#pragma once

#include "host/providers/VbaProject.h"

#include <cstddef>
#include <span>

namespace quillon::host::providers {

class DocumentStorage;

// Reads the VBA project whose root storage holds the VBA storage (dir and module streams) and
// the PROJECT stream. Raises DocumentError (DamagedProject) when the dir stream is damaged; a
// module whose stream is missing or damaged is returned with its Problem set.
VbaProject readVbaProject(const DocumentStorage& projectRoot);

// The same from the bytes of a compound file whose root is the project (a vbaProject.bin).
VbaProject readVbaProjectFile(std::span<const std::byte> bytes);

} // namespace quillon::host::providers
