#include "platform/LargeBuffer.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace quillon::platform {

std::string largeBuffer(std::size_t size) {
    std::string buffer;
    buffer.reserve(size);
#ifdef __linux__
    // Only the whole huge pages inside the buffer, advised before anything touches them; the
    // advice is a hint, and without huge pages nothing changes.
    constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = (start + size) & ~(HugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
    buffer.resize(size);
    return buffer;
}

} // namespace quillon::platform
