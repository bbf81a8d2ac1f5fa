// Registry editor files are outside input: parsing any bytes must neither crash nor misbehave.

#include "options/registry/RegFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon::options::registry;
    std::vector<RegFileEntry> entries;
    RegFileError error;
    const bool parsed = parseRegistryText(
        std::string_view(reinterpret_cast<const char*>(data), size), entries, error);
    if (!parsed && (!entries.empty() || error.Message.empty()))
        __builtin_trap(); // a failed parse hands back nothing, and says why
    return 0;
}
