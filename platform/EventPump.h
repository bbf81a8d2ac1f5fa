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

} // namespace quillon::platform
