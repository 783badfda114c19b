// The command line and script pieces of the menus: --now, --fps, prefs reset and advance-clock.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "engine/Clock.h"
#include "support/SceneHarness.h"

namespace vx::test {
namespace {

// Feeds command line options and a small input script through their parsers and checks what is
// taken and what is refused. Both parsers fill an object passed in and return nullopt on success
// or an error on failure. The script test then runs its commands by frame number against a pinned
// clock.
std::optional<std::string> Parse(std::vector<std::string> args, CommandLine& out) {
    std::vector<char*> argv{const_cast<char*>("vrellix")};
    // The pointers lead into the strings of args, which must stay alive and unresized until the
    // parser returns.
    for (auto& a : args) argv.push_back(a.data());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), out);
}

TEST(MenuCommandLine, NowFpsAndPrefsReset) {
    CommandLine c;
    ASSERT_EQ(Parse({"--now", "2026-12-24T08:00:00", "--fps"}, c), std::nullopt);
    EXPECT_EQ(c.now, LocalClock::Parse("2026-12-24T08:00:00"));
    EXPECT_TRUE(c.fps);
    // The last of these is well formed but names a day that February lacks.
    for (const char* bad : {"2026-12-24", "tomorrow", "2026-02-30T10:00:00"}) {
        CommandLine d;
        auto err = Parse({"--now", bad}, d);
        ASSERT_TRUE(err.has_value()) << bad;
        EXPECT_NE(err->find("--now"), std::string::npos);
    }
    CommandLine p;
    EXPECT_EQ(Parse({"prefs", "reset"}, p), std::nullopt);
    EXPECT_EQ(p.mode, CommandLine::Mode::Prefs);
    CommandLine q;
    // A name after reset is refused, not ignored, so nobody resets everything while meaning one
    // key.
    EXPECT_TRUE(Parse({"prefs", "reset", "Coins"}, q).has_value());
}

TEST(MenuScript, AdvanceClockMovesTheLocalClockBeforeItsFrame) {
    InputScript s;
    ASSERT_EQ(InputScript::Parse("3 advance-clock 90000\n4 advance-clock -1.5\n", s), std::nullopt);
    for (const char* bad : {"1 advance-clock\n", "1 advance-clock soon\n", "1 advance-clock 5s\n"}) {
        InputScript t;
        EXPECT_TRUE(InputScript::Parse(bad, t).has_value()) << bad;
    }
    SceneHarness h = SceneHarness::Empty();
    LocalClock::Pin(*LocalClock::Parse("2026-12-24T08:00:00"));
    s.RunDue(2);
    EXPECT_EQ(LocalClock::Format(LocalClock::NowTicks()), "2026-12-24T08:00:00");
    s.RunDue(3);
    // 90000 seconds are 25 hours, hence the next day at 09:00.
    EXPECT_EQ(LocalClock::Format(LocalClock::NowTicks()), "2026-12-25T09:00:00");
    s.RunDue(4);
    // Going back 1.5 seconds lands on 08:59:58.5. Format writes whole seconds, so the half is
    // checked in ticks.
    EXPECT_EQ(LocalClock::NowTicks(), *LocalClock::Parse("2026-12-25T08:59:58") + 5'000'000);
}

}  // namespace
}  // namespace vx::test
