#pragma once

#include <chrono>
#include <functional>

namespace quillon::platform {

// Long jobs let pending window events run at set points so that Cancel stays responsive. The GUI
// installs a pump; pumpEvents runs it at most once per interval, so calling it per token is cheap.
void setEventPump(std::function<void()> pump,
                  std::chrono::milliseconds interval = std::chrono::milliseconds(5));
void pumpEvents();
// Runs the pump now, whatever the interval.
void pumpEventsNow();

// While one lives, pumpEvents and pumpEventsNow do nothing: code that runs inside an event
// handler (colouring a code pane, say) calls routines that pump, and must not let other events
// run in the middle of it.
class EventPumpPause {
public:
    EventPumpPause();
    ~EventPumpPause();
    EventPumpPause(const EventPumpPause&) = delete;
    EventPumpPause& operator=(const EventPumpPause&) = delete;
};

} // namespace quillon::platform
