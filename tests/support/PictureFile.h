#pragma once

#include "tests/support/TemporaryFolder.h"

#include <string>

namespace quillon::testing {

// Writes a PNG of the size in pixels (15 twips each), filled with the colour (0xRRGGBB), into
// the folder and returns its path.
std::string writePicture(const TemporaryFolder& folder, const std::string& name, int width,
                         int height, unsigned rgb);

} // namespace quillon::testing
