/*
 * Keeps time as a whole microsecond count in `last`: Now sets it from the steady clock less the
 * start reading, or adds a random step, and returns it as seconds.
 */
#include "app/MicrosecondClock.h"

#include <chrono>
#include <cmath>

namespace vx {

namespace {
int64_t SteadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

MicrosecondClock::MicrosecondClock() : start(SteadyMicros()) {}

MicrosecondClock::MicrosecondClock(double step, uint32_t seed)
    : stepMicros(std::max<int64_t>(1, std::llround(step * 1e6))), jitter(seed) {}

double MicrosecondClock::Now() {
    if (stepMicros == 0) {
        // Never backwards, whatever the system's clock does.
        last = std::max(last, SteadyMicros() - start);
    } else {
        // A step of 0.02 is 20000, so a reading adds 10000 to 30000.
        std::uniform_int_distribution<int64_t> d(stepMicros / 2, stepMicros * 3 / 2);
        last += d(jitter);
    }
    return Seconds(last);
}

}  // namespace vx
