/*
 * Checks the memory and thread helpers for large work: that large buffers are zeroed, that a
 * thread's heap is advised for huge pages, and that a background thread lowers only its own
 * priority. The last two cannot be seen through the helpers themselves, so the tests ask the Linux
 * kernel, through /proc, /sys and getpriority.
 */
#include "platform/LargeBuffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace quillon::platform {
namespace {

// The VmFlags line of /proc/self/smaps for the mapping holding the address; empty when none.
[[maybe_unused]] std::string mappingFlags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream range(line);
        // Only the header line of a mapping reads as two hex numbers joined by a dash. The lines
        // after it belong to that mapping until the next header.
        if (range >> std::hex >> start >> dash >> end && dash == '-') {
            // The end address is exclusive, so an address equal to it belongs to the next mapping.
            inside = start <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

[[maybe_unused]] bool hugePagesOnAdvice() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    // The kernel puts brackets around the mode in force. If the file cannot be read the text stays
    // empty and the answer is false.
    return text.find("[always]") != std::string::npos ||
           text.find("[madvise]") != std::string::npos;
}

TEST(LargeBufferTest, BufferHasTheSizeAskedForAndIsZeroed) {
    // Covers the empty buffer, a single byte and 5 MiB.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5} << 20}) {
        const std::string buffer = largeBuffer(size);
        ASSERT_EQ(buffer.size(), size);
        EXPECT_EQ(buffer.find_first_not_of('\0'), std::string::npos);
    }
}

// The advice relies on where the C library puts a thread's arena; if that changed, the memory
// a reading thread allocates would silently stay on small pages.
TEST(LargeBufferTest, ThreadArenaIsAdvisedForHugePages) {
#if !defined(__GLIBC__) || !defined(__linux__)
    GTEST_SKIP() << "the advice is given on Linux with the GNU C library only";
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator has no arenas of the C library";
#else
    if (!hugePagesOnAdvice())
        GTEST_SKIP() << "transparent huge pages are switched off on this system";
    prepareHeapForLargeWork();
    std::string flags;
    // An arena is tied to the thread that allocates, so the advice and the allocation must happen
    // on the same new thread, in this order.
    std::thread reader([&] {
        adviseThreadHeap();
        void* block = std::malloc(64 * 1024);
        // Looked up before the block is freed, while its mapping is certain to exist.
        flags = mappingFlags(block);
        std::free(block);
    });
    reader.join();
    ASSERT_FALSE(flags.empty());
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
#endif
}

#ifdef __linux__
TEST(LargeBuffer, aBackgroundThreadRunsAtALowerPriorityThanTheRestOfTheProcess) {
    const auto niceOf = [](pid_t thread) {
        // getpriority may return -1 as a valid nice value, so only errno, cleared beforehand,
        // tells an error from a result.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
        EXPECT_EQ(errno, 0);
        return nice;
    };
    const int before = niceOf(::gettid());
    int helper = before;
    std::thread background([&] {
        yieldToForegroundWork();
        helper = niceOf(::gettid());
    });
    background.join();
    // A higher nice value means a lower priority, and 19 is the highest. A process already at 19
    // cannot go further, so there the helper only has to stay above 18.
    EXPECT_GT(helper, before == 19 ? 18 : before);
    EXPECT_EQ(niceOf(::gettid()), before);
}
#endif

} // namespace
} // namespace quillon::platform
