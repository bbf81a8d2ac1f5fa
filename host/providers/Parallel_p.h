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

// Runs work(i) for every i below `count`, spread over at most `maximumThreads` threads (the
// calling one included). Each index runs once whatever the others do; when some throw, the
// exception of the lowest index is rethrown, the one a loop in index order would have met
// first. `work` must only touch what belongs to its index.
template <class Work> void forEachIndex(std::size_t count, std::size_t maximumThreads, Work work) {
    const std::size_t threads =
        std::min({count, maximumThreads,
                  static_cast<std::size_t>(std::max(1u, std::thread::hardware_concurrency()))});
    if (threads <= 1) {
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
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones running share the work
        }
    }
    run();
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace quillon::host::providers
