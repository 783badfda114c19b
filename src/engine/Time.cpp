#include "engine/Time.h"

#include <chrono>

namespace vx {

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    fixedDeltaTime = 0.02f;
    time = unscaledTime = realtimeSinceStartup = 0;
    frameCount = 0;
    timeScale = 1;
    inFixedStep = false;
}

static int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SteadyClock::SteadyClock() : start(SteadyNanos()) {}

double SteadyClock::Now() { return static_cast<double>(SteadyNanos() - start) * 1e-9; }

}  // namespace vx
