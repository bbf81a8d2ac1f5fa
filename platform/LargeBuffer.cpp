#include "platform/LargeBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

// The tuning below relies on how the GNU C library's allocator lays out its heap and arenas; a
// sanitizer's allocator lays them out otherwise.
#if defined(__GLIBC__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__) &&                  \
    !defined(__SANITIZE_THREAD__)
#define QUILLON_TUNE_GLIBC_HEAP 1
#endif

namespace quillon::platform {
namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;
// Linux 6.1 and later; older kernels refuse it, which changes nothing.
constexpr int MadviseCollapse = 25;

// Advises the whole huge pages inside [start, end) before anything touches them; the advice is a
// hint, and without huge pages nothing changes.
void adviseHugePages([[maybe_unused]] std::uintptr_t start, [[maybe_unused]] std::uintptr_t end) {
#ifdef __linux__
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = end & ~(HugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace

unsigned usableProcessors() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string largeBuffer(std::size_t size) {
    std::string buffer;
    buffer.reserve(size);
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    adviseHugePages(start, start + size);
    buffer.resize(size);
    return buffer;
}

void prepareHeapForLargeWork() {
#ifdef QUILLON_TUNE_GLIBC_HEAP
    // Blocks up to the largest threshold the allocator accepts come from the heap, and the heap
    // keeps what is freed; the top pad makes each growth of the heap a large one.
    constexpr int MapThreshold = 32 << 20;
    constexpr int KeepFreed = 256 << 20;
    constexpr int GrowthStep = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, MapThreshold);
    mallopt(M_TRIM_THRESHOLD, KeepFreed);
    mallopt(M_TOP_PAD, GrowthStep);
    // Each arena of the threads' own is advised and faulted in on its own; as many as there
    // are processors to run on keep the threads apart without making one per thread that ever
    // ran.
    mallopt(M_ARENA_MAX, static_cast<int>(usableProcessors()));
    // Grow the heap once now and advise the new part for huge pages. Nothing is touched yet, so
    // it costs address space only.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* block = std::malloc(MapThreshold / 2);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (block && after > before)
        adviseHugePages(before, after);
    std::free(block);
#endif
}

void adviseThreadHeap() {
#ifdef QUILLON_TUNE_GLIBC_HEAP
    // The C library serves a thread from an arena of its own: a region reserved at an address
    // aligned to this size, all of it usable once the top pad above is set. The main thread is
    // served from the heap instead (advised above), as is any thread when arenas run out.
    constexpr std::uintptr_t ArenaReservation = std::uintptr_t{64} << 20;
    void* probe = std::malloc(1);
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(probe);
    if (!probe || at < heapEnd)
        return;
    const std::uintptr_t base = at & ~(ArenaReservation - 1);
    {
        // Threads come and go, but their arenas stay and are shared out again: each is
        // advised once.
        static std::mutex mutex;
        static std::vector<std::uintptr_t> advised;
        const std::lock_guard lock(mutex);
        if (std::find(advised.begin(), advised.end(), base) != advised.end())
            return;
        advised.push_back(base);
    }
    madvise(reinterpret_cast<void*>(base), ArenaReservation, MADV_HUGEPAGE);
    // The arena's first pages were touched before the advice; gather them into one huge page,
    // or that part stays on small pages.
    madvise(reinterpret_cast<void*>(base), HugePage, MadviseCollapse);
#endif
}

void yieldToForegroundWork() {
#ifdef __linux__
    // On Linux a nice value set for a thread id is that thread's alone; raising it needs no
    // privilege. A failure leaves the thread as it was.
    constexpr int BackgroundNiceness = 5;
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        setpriority(PRIO_PROCESS, thread, std::min(current + BackgroundNiceness, 19));
#endif
}

} // namespace quillon::platform
