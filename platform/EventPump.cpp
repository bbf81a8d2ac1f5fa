#include "platform/EventPump.h"

namespace quillon::platform {
namespace {

struct Pump {
    std::function<void()> Run;
    std::chrono::steady_clock::duration Interval{};
    std::chrono::steady_clock::time_point Last{};
};

Pump& pump() {
    static Pump p;
    return p;
}

} // namespace

void setEventPump(std::function<void()> run, std::chrono::milliseconds interval) {
    pump().Run = std::move(run);
    pump().Interval = interval;
    pump().Last = {};
}

void pumpEvents() {
    Pump& p = pump();
    if (!p.Run)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - p.Last < p.Interval)
        return;
    p.Last = now;
    p.Run();
}

void pumpEventsNow() {
    Pump& p = pump();
    if (!p.Run)
        return;
    p.Last = std::chrono::steady_clock::now();
    p.Run();
}

} // namespace quillon::platform
