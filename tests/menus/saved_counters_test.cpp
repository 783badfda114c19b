// What the menus add to and take from the saved progress: the first visit of the main menu keeps what a store
// already holds, counters at the limit of int stay there, and a value another process wrote beside the running
// game is the one a spend applies to.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "menu_fixture.h"
#include "menus/RouletteController.h"
#include "services/SavedProgressKeys.h"

namespace vx::test {
namespace {

RouletteController& Wheel() { return *RouletteController::instance; }

// A store whose first start went through --scene: coins set from outside, one roulette spin, and only then the
// main menu. Its first-start set-up must take nothing back.
TEST(MenuCounters, TheFirstMainMenuKeepsWhatTheStoreAlreadyHolds) {
    MenuRun run("Roulette", [] {
        PlayerPrefs::SetInt(keys::kCoins, 1000);
        PlayerPrefs::SetInt(keys::BestScore("City"), 77);
    });
    run.harness.Tap("spinButton");
    const int won = Wheel().rollCarNum;
    ASSERT_NE(won, 0);
    const auto& cars = GameData::Get().cars;
    run.harness.Load("MainMenu");
    run.harness.Step();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 900);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CarUnlock(cars[static_cast<std::size_t>(won)].carName)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::BestScore("City")), 77);
    // Not a first start, so no gift spin either; the missing defaults are filled in.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kGameStartedFirstTime, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::BestScore("Bridge"), -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CarUnlock(cars[0].carName)), 1);
}

TEST(MenuCounters, CountersAtTheLimitStayThere) {
    {
        SCOPED_TRACE("daily reward");
        const uint64_t last = *LocalClock::Parse("2026-12-23T07:00:00");
        LocalClock::Pin(last + 25 * 3600ull * LocalClock::kTicksPerSecond);
        MenuRun run("MainMenu", [last] {
            PlayerPrefs::SetInt(keys::kPrivacyPolicy, 1);
            PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
            PlayerPrefs::SetInt(keys::kCoins, INT_MAX - 40);
            PlayerPrefs::SetString(keys::kLastEnter, std::to_string(last));
        });
        run.harness.Step(60);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), INT_MAX);
        LocalClock::Reset();
    }
    {
        SCOPED_TRACE("roulette counters");
        MenuRun run("Roulette", [] {
            PlayerPrefs::SetInt(keys::kCoins, 100000);
            PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
            for (auto key :
                 {keys::kRollCount, keys::kCommonCarRollCount, keys::kRareCarRollCount, keys::kEpicCarRollCount})
                PlayerPrefs::SetInt(key, INT_MAX);
        });
        for (int spin = 0; spin < 6; ++spin) {
            run.harness.Load("Roulette");
            run.harness.Step();
            Wheel().CreateSpin();
        }
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 100000 - 600);
        for (auto key : {keys::kRollCount, keys::kCommonCarRollCount, keys::kRareCarRollCount, keys::kEpicCarRollCount})
            EXPECT_EQ(PlayerPrefs::GetInt(key), INT_MAX) << key;
    }
    {
        SCOPED_TRACE("a trial car ending in the garage");
        MenuRun run("Cars", [] {
            PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
            PlayerPrefs::SetInt(keys::kRaceCount, INT_MAX);
            PlayerPrefs::SetInt(keys::kTemporaryGift, 1);
        });
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGift), 0);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGiftRaceCount), INT_MAX);
    }
}

// `vrellix prefs set Coins 5000` while the roulette is open: the spin pays from the 5000, not from the count the
// screen read when it opened.
TEST(MenuCounters, ASpinPaysFromAValueWrittenOutsideMeanwhile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vx-counters-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        SceneHarness h = SceneHarness::Empty({.dataDir = dir});
        PlayerPrefs::SetInt(keys::kCoins, 1000);
        PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
        h.Load("Roulette");
        h.Step();
        sqlite3* outside = nullptr;
        ASSERT_EQ(sqlite3_open(PlayerPrefs::StoreFile(dir).c_str(), &outside), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(outside, "UPDATE prefs SET ival = 5000 WHERE key = 'Coins'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        h.Tap("spinButton");
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 4900);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(outside, "SELECT ival FROM prefs WHERE key = 'Coins'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 4900);
        sqlite3_finalize(st);
        sqlite3_close(outside);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vx::test
