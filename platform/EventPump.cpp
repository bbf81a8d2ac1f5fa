#include "platform/EventPump.h"

namespace quillon::platform {
namespace {

struct Pump {
    std::function<void()> run;
    std::chrono::steady_clock::duration interval{};
    std::chrono::steady_clock::time_point last{};
};

Pump& pump() {
    static Pump p;
    return p;
}

} // namespace

void setEventPump(std::function<void()> run, std::chrono::milliseconds interval) {
    pump().run = std::move(run);
    pump().interval = interval;
    pump().last = {};
}

void pumpEvents() {
    Pump& p = pump();
    if (!p.run)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - p.last < p.interval)
        return;
    p.last = now;
    p.run();
}

void pumpEventsNow() {
    Pump& p = pump();
    if (!p.run)
        return;
    p.last = std::chrono::steady_clock::now();
    p.run();
}

} // namespace quillon::platform
