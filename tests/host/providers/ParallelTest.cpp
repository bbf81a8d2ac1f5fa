// Reading side by side: nested calls share one budget of helper threads, every index runs once,
// and a failure surfaces where a loop in order would have met it.

#include "host/providers/Parallel_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using quillon::host::providers::forEachIndex;

// Counts the bodies running at once and the most there ever were.
struct Occupancy {
    std::atomic<int> Now{0};
    std::atomic<int> Most{0};

    void work() {
        const int now = ++Now;
        int most = Most.load();
        while (now > most && !Most.compare_exchange_weak(most, now)) {
        }
        // Long enough for the helpers of every level to have started.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --Now;
    }
};

TEST(ForEachIndex, nestedCallsRunEveryIndexOnceOnNoMoreThreadsThanProcessors) {
    constexpr std::size_t Outer = 6;
    constexpr std::size_t Inner = 40;
    Occupancy occupancy;
    std::vector<std::vector<std::atomic<int>>> runs(Outer);
    for (auto& inner : runs)
        inner = std::vector<std::atomic<int>>(Inner);
    forEachIndex(Outer, Outer, [&](std::size_t document) {
        forEachIndex(Inner, Inner, [&](std::size_t module) {
            occupancy.work();
            ++runs[document][module];
        });
    });
    for (const auto& inner : runs)
        for (const auto& count : inner)
            EXPECT_EQ(count.load(), 1);
    EXPECT_LE(occupancy.Most.load(), static_cast<int>(quillon::platform::usableProcessors()));

    // What the calls took is given back: a later call gets its helpers again.
    std::mutex mutex;
    std::set<std::thread::id> threads;
    forEachIndex(Inner, Inner, [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    if (quillon::platform::usableProcessors() > 1)
        EXPECT_GT(threads.size(), 1u);
    else
        EXPECT_EQ(threads.size(), 1u);
}

TEST(ForEachIndex, theFailureOfTheLowestIndexIsRethrownAfterEveryIndexRan) {
    for (const std::size_t threads : {std::size_t{1}, std::size_t{8}}) {
        std::vector<std::atomic<int>> runs(20);
        try {
            forEachIndex(runs.size(), threads, [&](std::size_t i) {
                ++runs[i];
                if (i == 7 || i == 13)
                    throw std::runtime_error("index " + std::to_string(i));
            });
            ADD_FAILURE() << "nothing thrown on " << threads << " threads";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "index 7");
        }
        // Alone it stops at the first failure, as a loop would; with helpers every index runs.
        const bool alone = threads == 1 || quillon::platform::usableProcessors() == 1;
        const auto ran =
            std::count_if(runs.begin(), runs.end(), [](const auto& r) { return r > 0; });
        EXPECT_EQ(ran, alone ? 8 : 20) << threads << " threads";
    }
}

} // namespace
