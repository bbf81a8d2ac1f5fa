// The decompressor of VBA projects on arbitrary containers: a clean result or a DocumentError.
#include "host/providers/DocumentError.h"
#include "host/providers/VbaCompression.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon::host::providers;
    try {
        decompressContainer(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const DocumentError&) {
    }
    return 0;
}
