#pragma once
#include <cstdint>
#include <functional>

namespace vx {

// Frame timing, read by every component. The frame loop advances it; tests and headless runs inject a clock that
// moves by an exact frame time.
class Time {
public:
    static inline float deltaTime = 0;           // scaled frame time (fixedDeltaTime inside FixedUpdate)
    static inline float unscaledDeltaTime = 0;   // real frame time
    static inline float fixedDeltaTime = 0.02f;  // the physics step
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline double time = 0;  // game time, frozen while timeScale is 0
    static inline double unscaledTime = 0;
    static inline double realtimeSinceStartup = 0;
    static inline uint64_t frameCount = 0;
    static inline float timeScale = 1;
    static inline bool inFixedStep = false;

    static void Reset();
};

// Where real time comes from: the steady clock for interactive runs, a fixed step for tests and headless runs.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start; must not go backwards.
    virtual double Now() = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock();
    double Now() override;

private:
    int64_t start;
};

// Each call to Now() returns the previous value plus the step, so every frame lasts exactly `step` seconds.
class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(double step) : step(step) {}
    double Now() override {
        now += step;
        return now;
    }
    double step;

private:
    double now = 0;
};

}  // namespace vx
