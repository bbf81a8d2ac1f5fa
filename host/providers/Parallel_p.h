#pragma once

#include "platform/LargeBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quillon::host::providers {

// Work on module text is shared out among threads only when each gets about this many bytes.
constexpr std::size_t ParallelShare = 64 * 1024;

// Helper threads the reading runs on at once, across nested calls: one per processor the
// process may use besides the thread that started the reading. A document read beside others
// splits its modules among what is left; a call that finds nothing left works alone. Without
// the limit four documents read side by side started some thirty threads on eight processors,
// and the reading took longer, not shorter.
class HelperBudget {
public:
    // Up to `wanted` helpers, fewer or none when others run.
    static std::size_t take(std::size_t wanted) {
        const std::size_t limit = platform::usableProcessors() - 1;
        std::size_t running = busy().load();
        for (;;) {
            const std::size_t granted = std::min(wanted, limit > running ? limit - running : 0);
            if (granted == 0 || busy().compare_exchange_weak(running, running + granted))
                return granted;
        }
    }
    static void giveBack(std::size_t helpers) { busy() -= helpers; }

private:
    static std::atomic<std::size_t>& busy() {
        static std::atomic<std::size_t> running{0};
        return running;
    }
};

// Runs work(i) for every i below `count`, spread over at most `maximumThreads` threads (the
// calling one included) and the helpers HelperBudget grants. Each index runs once whatever the
// others do; when some throw, the exception of the lowest index is rethrown, the one a loop in
// index order would have met first. `work` must only touch what belongs to its index.
template <class Work> void forEachIndex(std::size_t count, std::size_t maximumThreads, Work work) {
    const std::size_t wanted = std::min(count, maximumThreads);
    const std::size_t granted = wanted > 1 ? HelperBudget::take(wanted - 1) : 0;
    if (granted == 0) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        platform::adviseThreadHeap();
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(granted);
    for (std::size_t t = 0; t < granted; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones running share the work
        }
    }
    run();
    for (std::thread& helper : helpers)
        helper.join();
    HelperBudget::giveBack(granted);
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace quillon::host::providers
