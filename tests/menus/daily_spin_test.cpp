// The local wall clock, the daily free spin and the desktop's notification scheduler.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Clock.h"
#include "menu_fixture.h"
#include "platform/LocalNotifications.h"
#include "platform/Notifications.h"
#include "services/NotificationController.h"
#include "services/SavedProgressKeys.h"

namespace vx::test {
namespace {

// Checks the wall clock in ticks, the daily coin grant that the main menu pays from a saved time
// stamp, and the scheduler that keeps reminders in a file. The grant tests pin the clock, write
// the saved state in a setup step that runs before the menu opens, then step frames and read
// coins, stamp and pending reminders. A pinned clock stands still while frames run, so stamps can
// be compared exactly and the delay before a payment comes from frames alone.
constexpr uint64_t kHour = 3600ull * LocalClock::kTicksPerSecond;

TEST(LocalClock, ReadsAndWritesLocalDatesAsTicks) {
    struct Case {
        const char* text;
        uint64_t ticks;
    };
    // Each pair is checked in both directions. The first is the zero of the tick count, and the
    // last is a leap day.
    for (const Case c :
         {Case{"0001-01-01T00:00:00", 0}, Case{"1970-01-01T00:00:00", LocalClock::kUnixEpochTicks},
          Case{"2026-12-24T08:00:00", 639336960000000000ull}, Case{"2024-02-29T23:59:59", 638448479990000000ull}}) {
        ASSERT_EQ(LocalClock::Parse(c.text), c.ticks) << c.text;
        EXPECT_EQ(LocalClock::Format(c.ticks), c.text);
    }
    // Among these are a leap day in a common year, hour 24, minute 60, a wrong separator and year
    // 0, so ranges are checked as well as the shape.
    for (const char* bad : {"", "2026-12-24", "2026-13-01T00:00:00", "2025-02-29T00:00:00", "2026-12-24T24:00:00",
                            "2026-12-24T08:60:00", "2026-12-24X08:00:00", "2026-1a-24T08:00:00", "0000-01-01T00:00:00"})
        EXPECT_FALSE(LocalClock::Parse(bad).has_value()) << bad;
}

TEST(LocalClock, StartedAtADateItRunsWithTheEnginesRealTimeAndCanBeMoved) {
    SceneHarness h = SceneHarness::Empty();
    const uint64_t start = *LocalClock::Parse("2026-12-24T08:00:00");
    LocalClock::StartAt(start);
    h.Step(50);  // one second
    // The tolerance of 1e5 ticks is a hundredth of a second. The subtraction is unsigned, so a
    // clock running behind the start would show up as a huge number.
    EXPECT_NEAR(static_cast<double>(LocalClock::NowTicks() - start), 1.0 * LocalClock::kTicksPerSecond, 1e5);
    LocalClock::Advance(3600);
    // The extra second is the one stepped above: moving the clock shifts it and keeps the time
    // already run.
    EXPECT_EQ(LocalClock::Format(LocalClock::NowTicks()), "2026-12-24T09:00:01");
    LocalClock::Advance(-7200);
    EXPECT_EQ(LocalClock::Format(LocalClock::NowTicks()), "2026-12-24T07:00:01");
}

// The desktop scheduler with its deliveries caught instead of shown.
struct CaughtNotifications {
    // Not owned: Notifications holds the scheduler once the constructor has run, so this pointer
    // is good only until another one is set.
    LocalNotifications* scheduler;
    explicit CaughtNotifications(const std::filesystem::path& file = {}) {
        auto s = std::make_unique<LocalNotifications>(file);
        // Silenced before it is installed, so no reminder can reach the real desktop in between.
        s->show = [](const NotificationParams&) {};
        scheduler = s.get();
        Notifications::SetScheduler(std::move(s));
    }
};

TEST(DailySpin, FirstStartWritesLastEnterAndSchedulesOneRepeatingReminderADayAhead) {
    const uint64_t now = *LocalClock::Parse("2026-12-24T08:00:00");
    LocalClock::Pin(now);
    MenuRun run("MainMenu", [] {
        CaughtNotifications caught;
        // An earlier reminder is replaced, not added to.
        caught.scheduler->Schedule(NotificationController::DailySpin(caught.scheduler->NewId(), 60));
    });
    EXPECT_EQ(PlayerPrefs::GetString(keys::kLastEnter), std::to_string(now));
    const auto pending = Notifications::Scheduler().Pending();
    ASSERT_EQ(pending.size(), 1u);
    const NotificationParams& p = pending[0].params;
    // The first delivery is a day from this start, and the repeat interval of 86400 seconds is the
    // same day again.
    EXPECT_EQ(pending[0].dueTicks, now + 24 * kHour);
    EXPECT_EQ(p.Title, "Vrellix");
    EXPECT_EQ(p.Message, "Get your free spin");
    EXPECT_TRUE(p.Repeat);
    EXPECT_DOUBLE_EQ(p.RepeatInterval, 86400);
    EXPECT_EQ(p.SmallIcon, NotificationIcon::Skull);
    EXPECT_EQ(p.LargeIcon, "app_icon");
    EXPECT_EQ(p.ExecuteMode, NotificationExecuteMode::Inexact);
}

// Setup for a returning player who has accepted the policy, holds 10 coins and got the last grant
// at the given tick. Callers that want another state overwrite a key after this call, since it
// would undo anything written before it.
void SpinDue(uint64_t lastGrant) {
    PlayerPrefs::SetInt(keys::kPrivacyPolicy, 1);
    PlayerPrefs::SetInt(keys::kCoins, 10);
    PlayerPrefs::SetString(keys::kLastEnter, std::to_string(lastGrant));
    // Only the constructor matters here. The scheduler it installs lives on after this local is
    // gone.
    CaughtNotifications caught;
}

TEST(DailySpin, TwentyFiveHoursLaterTheSpinIsPaidASecondAfterTheMenuOpens) {
    const uint64_t last = *LocalClock::Parse("2026-12-23T07:00:00");
    const uint64_t now = last + 25 * kHour;
    LocalClock::Pin(now);
    MenuRun run("MainMenu", [last] { SpinDue(last); });
    // 45 frames are 0.9 seconds, just short of the payment; the next 10 bring it to 1.1 seconds,
    // and 100 coins arrive.
    run.harness.Step(45);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 10);
    run.harness.Step(10);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 110);
    EXPECT_EQ(PlayerPrefs::GetString(keys::kLastEnter), std::to_string(now));
    ASSERT_EQ(Notifications::Scheduler().Pending().size(), 1u);
    // The new day counts from the moment of payment, not from the old stamp plus 24 hours, so
    // coming an hour late moves the next spin by an hour.
    EXPECT_EQ(Notifications::Scheduler().Pending()[0].dueTicks, now + 24 * kHour);
    EXPECT_GT(run.menu().notifications->secondsLeft, 86000);
}

TEST(DailySpin, TwentyThreeHoursLaterItWaitsForTheLastHourWithTheMenuOpen) {
    const uint64_t last = *LocalClock::Parse("2026-12-23T07:00:00");
    LocalClock::Pin(last + 23 * kHour);
    MenuRun run("MainMenu", [last] { SpinDue(last); });
    run.harness.Step(100);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 10);
    EXPECT_NEAR(run.menu().notifications->secondsLeft, 3600, 1);
    EXPECT_EQ(run.TextOf("freeSpinText"), "1:00:00");
    // Exactly 24 hours after the grant, so the boundary itself counts as due, and an open menu
    // notices without being loaded again.
    LocalClock::Pin(last + 24 * kHour);
    run.harness.Step(60);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 110);
}

TEST(DailySpin, ClockSetBackOrDamagedTimeStamp) {
    const uint64_t last = *LocalClock::Parse("2026-12-23T07:00:00");
    {
        // A clock behind the last grant makes the spin due at once.
        LocalClock::Pin(last - kHour);
        MenuRun run("MainMenu", [last] { SpinDue(last); });
        run.harness.Step(60);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 110);
    }
    {
        // A stamp that is not a tick count starts the day again from now, paying nothing.
        LocalClock::Pin(last);
        MenuRun run("MainMenu", [] {
            // The zero stamp is only a filler, replaced by the unreadable one on the next line.
            SpinDue(0);
            PlayerPrefs::SetString(keys::kLastEnter, "yesterday");
        });
        run.harness.Step(60);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 10);
        EXPECT_EQ(PlayerPrefs::GetString(keys::kLastEnter), std::to_string(last));
    }
}

TEST(DailySpin, GrantBeforeConsentPaysNothingButRestartsTheDay) {
    const uint64_t last = *LocalClock::Parse("2026-12-23T07:00:00");
    LocalClock::Pin(last + 30 * kHour);
    MenuRun run("MainMenu", [last] {
        SpinDue(last);
        // Has to follow SpinDue, which writes 1 to the same key.
        PlayerPrefs::SetInt(keys::kPrivacyPolicy, 0);
    });
    run.harness.Step(60);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 10);
    // The stamp moves although no coins were paid, so this spin is used up and accepting the
    // policy later does not bring it back.
    EXPECT_EQ(PlayerPrefs::GetString(keys::kLastEnter), std::to_string(last + 30 * kHour));
}

// A file path for one test, cleared on both ends. The process id keeps parallel runs apart and the
// tag keeps tests within one run apart.
struct TempFile {
    std::filesystem::path path;
    explicit TempFile(const char* tag)
        : path(std::filesystem::temp_directory_path() /
               (std::string("vx-notify-") + tag + "-" + std::to_string(::getpid()) + ".json")) {
        // A file left by a run that broke off would otherwise be read as saved reminders. Removing
        // a missing file is no error.
        std::filesystem::remove(path);
    }
    ~TempFile() { std::filesystem::remove(path); }
};

TEST(LocalNotifications, KeptInTheDataDirectoryAndDeliveredOnceDueThenRepeated) {
    SceneHarness h = SceneHarness::Empty();
    TempFile file("keep");
    const uint64_t start = *LocalClock::Parse("2026-12-24T08:00:00");
    LocalClock::Pin(start);
    {
        LocalNotifications s(file.path);
        s.Schedule(NotificationController::DailySpin(s.NewId(), 86400));
    }
    // A later start finds it; two days on, it is shown once and moves to the next time still ahead.
    LocalClock::Pin(start + 50 * kHour);
    LocalNotifications later(file.path);
    std::vector<std::string> shown;
    later.show = [&](const NotificationParams& p) { shown.push_back(p.Message); };
    ASSERT_EQ(later.Pending().size(), 1u);
    // Deliveries were due at 24 and 48 hours. At 50 hours they are merged into one, and the next
    // is set to 72 hours.
    EXPECT_EQ(later.DeliverDue(), 1);
    EXPECT_EQ(shown, std::vector<std::string>{"Get your free spin"});
    EXPECT_EQ(later.Pending()[0].dueTicks, start + 72 * kHour);
    EXPECT_EQ(later.DeliverDue(), 0);
    // The saved reminder took id 1. Numbering carries on from the file, so a new id cannot clash
    // with a kept one.
    EXPECT_EQ(later.NewId(), 2);

    later.CancelAll();
    // Read by a second scheduler while the first is still alive, so the cancel must reach the file
    // at once and not on destruction.
    EXPECT_TRUE(LocalNotifications(file.path).Pending().empty());
}

TEST(LocalNotifications, DamagedRecordSchedulesNothingAndIsRewritten) {
    SceneHarness h = SceneHarness::Empty();
    TempFile file("damaged");
    // The stream is a temporary, closed at the end of this statement, so the cut-off record is on
    // disk before the scheduler opens it.
    std::ofstream(file.path) << "{\"scheduled\": [ {\"id\": ";
    LocalNotifications s(file.path);
    EXPECT_TRUE(s.Pending().empty());
    s.Schedule(NotificationController::DailySpin(s.NewId(), 10));
    EXPECT_EQ(LocalNotifications(file.path).Pending().size(), 1u);
}

}  // namespace
}  // namespace vx::test
