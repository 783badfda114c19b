#pragma once
#include <cstdint>
#include <random>

#include "engine/Clock.h"

namespace vx {

// The clock of a windowed run: real time read in whole microseconds, so that a recording can give every frame's
// time exactly and a replay hand the same readings back. With a step and a seed it makes frames of the step
// stretched or shortened at random (a half to one and a half times), as a busy window's are, for headless tests.
class MicrosecondClock final : public Clock {
public:
    MicrosecondClock();
    MicrosecondClock(double step, uint32_t seed);
    double Now() override;
    // The last reading, in microseconds.
    int64_t micros() const { return last; }
    // A reading as Now returns it.
    static double Seconds(int64_t micros) { return static_cast<double>(micros) / 1e6; }

private:
    int64_t start = 0, last = 0;
    int64_t stepMicros = 0;  // 0: real time
    std::mt19937 jitter;
};

}  // namespace vx
