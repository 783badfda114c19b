/*
 * Supplies monotonic seconds since a clock's creation and a local wall-clock reading in ticks. The
 * wall clock has one mode for the whole process: it follows the system, runs on from a given
 * reading with the engine's real time, or stands still at one. NowTicks takes the mode's reading
 * and passes it through Shifted, which applies what Advance has gathered. Parse and Format convert
 * between ticks and text without touching that state.
 */
#include "engine/Clock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/Time.h"

namespace vx {

static int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SteadyClock::SteadyClock() : start(SteadyNanos()) {}

double SteadyClock::Now() { return static_cast<double>(SteadyNanos() - start) * 1e-9; }

namespace {

enum class Mode { System, Running, Pinned };
Mode mode = Mode::System;
uint64_t base = 0;  // the reading at `anchor` (Running) or the fixed reading (Pinned)
double anchor = 0;  // Time::realtimeSinceStartup when the clock was started
int64_t shift = 0;  // ticks moved by Advance
constexpr uint64_t kTicksPerDay = 86'400ull * LocalClock::kTicksPerSecond;

// The reading moved by the shift, within the first and the last tick (|shift| <= kMaxTicks, so no sum overflows).
uint64_t Shifted(uint64_t ticks) {
    ticks = std::min(ticks, LocalClock::kMaxTicks);
    // Stops at tick 0 where the subtraction would go below it.
    if (shift < 0 && ticks < static_cast<uint64_t>(-shift)) return 0;
    // A negative shift becomes a huge unsigned number and the sum wraps round to the right result:
    // 100 ticks with a shift of -30 give 70.
    return std::min(ticks + static_cast<uint64_t>(shift), LocalClock::kMaxTicks);
}

// Succeeds only if the number takes up the whole text, so "1x" fails. A minus sign is accepted,
// which is why Parse checks for negative values itself.
bool ReadInt(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

uint64_t LocalClock::SystemTicks() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    const int64_t sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count();
    // Adding the zone's offset from UTC makes the ticks count local time, so the reading jumps
    // when daylight saving changes.
    const int64_t localNs = sinceEpoch + static_cast<int64_t>(local.tm_gmtoff) * 1'000'000'000ll;
    return kUnixEpochTicks + static_cast<uint64_t>(localNs / 100);
}

uint64_t LocalClock::NowTicks() {
    switch (mode) {
        case Mode::System:
            return Shifted(SystemTicks());
        case Mode::Pinned:
            return Shifted(base);
        case Mode::Running: {
            // A new engine (tests run many in one process) starts its real time again from 0.
            if (Time::realtimeSinceStartup < anchor) anchor = Time::realtimeSinceStartup;
            // Never negative after the re-anchoring above, which the conversion to unsigned below
            // relies on; the reading then starts over from base.
            const double elapsed = Time::realtimeSinceStartup - anchor;
            // Rounded, so that frame times summed in floating point do not lose the last tick of a whole second.
            return Shifted(base + static_cast<uint64_t>(std::llround(elapsed * static_cast<double>(kTicksPerSecond))));
        }
    }
    return 0;
}

// Drops any earlier shift, as Pin does, so Advance has to be called after either of them to have
// an effect.
void LocalClock::StartAt(uint64_t ticks) {
    mode = Mode::Running;
    base = ticks;
    anchor = Time::realtimeSinceStartup;
    shift = 0;
}

void LocalClock::Pin(uint64_t ticks) {
    mode = Mode::Pinned;
    base = ticks;
    shift = 0;
}

void LocalClock::Advance(double seconds) {
    // In floating point first: a count of ticks beyond int64 is not converted at all.
    constexpr double limit = static_cast<double>(kMaxTicks);
    // Shifts add up over calls, and negative seconds move the clock back. A NaN leaves the shift
    // as it was.
    const double moved = static_cast<double>(shift) + seconds * static_cast<double>(kTicksPerSecond);
    if (std::isnan(moved)) return;
    shift = moved >= limit    ? static_cast<int64_t>(kMaxTicks)
            : moved <= -limit ? -static_cast<int64_t>(kMaxTicks)
                              : static_cast<int64_t>(moved);
}

void LocalClock::Reset() {
    mode = Mode::System;
    base = 0;
    anchor = 0;
    shift = 0;
}

std::optional<uint64_t> LocalClock::Parse(std::string_view t) {
    // YYYY-MM-DDTHH:MM:SS
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!ReadInt(t.substr(0, 4), y) || !ReadInt(t.substr(5, 2), mo) || !ReadInt(t.substr(8, 2), d) ||
        !ReadInt(t.substr(11, 2), h) || !ReadInt(t.substr(14, 2), mi) || !ReadInt(t.substr(17, 2), s))
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // The calendar check refuses days such as 2023-02-29. Hour 24 and a leap second written as 60
    // are refused as well.
    if (y < 1 || !date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    const int64_t daysFromUnix = sys_days(date).time_since_epoch().count();
    const int64_t seconds = static_cast<int64_t>(h) * 3600 + mi * 60 + s;
    const int64_t fromUnix =
        daysFromUnix * static_cast<int64_t>(kTicksPerDay) + seconds * static_cast<int64_t>(kTicksPerSecond);
    // Summed as signed numbers because fromUnix is negative for dates before 1970.
    return static_cast<uint64_t>(static_cast<int64_t>(kUnixEpochTicks) + fromUnix);
}

std::string LocalClock::Format(uint64_t ticks) {
    using namespace std::chrono;
    const int64_t fromUnix = static_cast<int64_t>(ticks) - static_cast<int64_t>(kUnixEpochTicks);
    int64_t days = fromUnix / static_cast<int64_t>(kTicksPerDay);
    int64_t rest = fromUnix % static_cast<int64_t>(kTicksPerDay);
    // Division rounds towards zero, so times before 1970 need a step back to the day's start. One
    // second before 1970 gives day 0 and rest -1 s, which becomes day -1 and 86399 s:
    // 1969-12-31T23:59:59.
    if (rest < 0) {
        rest += static_cast<int64_t>(kTicksPerDay);
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    // Fractions of a second are dropped, so Parse restores a formatted reading only to the whole
    // second.
    const int64_t secs = rest / static_cast<int64_t>(kTicksPerSecond);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(secs / 3600),
                  static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return buf;
}

}  // namespace vx
