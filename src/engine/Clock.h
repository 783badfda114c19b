#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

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

// The local wall clock: the date and time where the player is, as 100-nanosecond ticks since 0001-01-01 00:00:00
// (the format of the saved time stamps). Every time-based feature (free gifts, the daily spin, their countdowns)
// reads it here and nowhere else, so a run can be set to any date and moved on from the outside:
//     LocalClock::StartAt(*LocalClock::Parse("2026-12-24T08:00:00"));   // --now
//     LocalClock::Advance(3600);                                         // advance-clock 3600
// Once started at a date the clock runs on with the engine's real time (exactly the frame times in a headless
// run), so countdowns move as they would on the device.
class LocalClock {
public:
    static constexpr uint64_t kTicksPerSecond = 10'000'000;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr uint64_t kUnixEpochTicks = 621'355'968'000'000'000ull;
    // The last tick of 9999-12-31: the clock reads nothing later (nor earlier than 0001-01-01).
    static constexpr uint64_t kMaxTicks = 3'155'378'975'999'999'999ull;
    // The furthest one move can take the clock, either way: from the first tick to the last.
    static constexpr double kMaxAdvanceSeconds = static_cast<double>(kMaxTicks / kTicksPerSecond);

    static uint64_t NowTicks();
    // From now on the clock reads `ticks` and runs on with the engine's real time.
    static void StartAt(uint64_t ticks);
    // From now on the clock reads `ticks` until it is moved (tests).
    static void Pin(uint64_t ticks);
    // Moves the clock by `seconds` (negative: back); the system clock keeps the shift too. Moves beyond what
    // the clock can read (kMaxAdvanceSeconds, or several that add up past it) stop at its first or last tick.
    static void Advance(double seconds);
    // Back to the system's own clock.
    static void Reset();

    // "YYYY-MM-DDTHH:MM:SS" as local time; nothing for text that is not such a date and time.
    static std::optional<uint64_t> Parse(std::string_view text);
    // The same text for a tick count.
    static std::string Format(uint64_t ticks);
    // The system's local time, as ticks.
    static uint64_t SystemTicks();
};

}  // namespace vx
