// The local wall clock at the ends of what it can read: moves of any size stop at its first or last tick.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Clock.h"

namespace vx {
namespace {

TEST(LocalClockLimits, MovesStopAtTheFirstAndLastTick) {
    const uint64_t start = *LocalClock::Parse("2026-12-24T08:00:00");
    struct Case {
        double first, second;
        const char* reads;
    };
    const double max = LocalClock::kMaxAdvanceSeconds, inf = std::numeric_limits<double>::infinity();
    for (const Case c : {Case{max, max, "9999-12-31T23:59:59"}, Case{-max, -max, "0001-01-01T00:00:00"},
                         Case{1e300, 0, "9999-12-31T23:59:59"}, Case{-inf, 0, "0001-01-01T00:00:00"},
                         Case{3e11, -3e11, "2026-12-24T08:00:00"}, Case{std::nan(""), 60, "2026-12-24T08:01:00"}}) {
        LocalClock::Pin(start);
        LocalClock::Advance(c.first);
        LocalClock::Advance(c.second);
        EXPECT_EQ(LocalClock::Format(LocalClock::NowTicks()), c.reads) << c.first << " then " << c.second;
        EXPECT_LE(LocalClock::NowTicks(), LocalClock::kMaxTicks);
    }
    LocalClock::Reset();
}

}  // namespace
}  // namespace vx
