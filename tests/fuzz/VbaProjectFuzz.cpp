// The project-format reader (dir, PROJECT and module streams) on arbitrary compound files, and
// the dir parser on the same bytes taken as a decompressed dir stream.
#include "host/providers/DocumentError.h"
#include "host/providers/VbaProjectReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon::host::providers;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        readVbaProjectFile(std::as_bytes(std::span<const std::uint8_t>(data, size)));
    } catch (const DocumentError&) {
    }
    try {
        ovba::parseDir(text);
    } catch (const DocumentError&) {
    }
    ovba::parseProjectStream(text, 1252);
    return 0;
}
