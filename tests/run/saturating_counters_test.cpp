// Saved counters at the int limit stay there: a coin, a counted race or a gift never wraps a saved value round to a
// negative one.
#include <gtest/gtest.h>

#include <limits>

#include "engine/PlayerPrefs.h"
#include "support/finish_fixture.h"

namespace vx::test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

TEST(SavedCounters, CoinsRacesAndGiftsHoldAtTheLimit) {
    FinishRun run("Bridge", [] {
        PlayerPrefs::SetInt("Coins", kMax);
        PlayerPrefs::SetInt("RaceCount", kMax);
        PlayerPrefs::SetInt("TemporaryGiftRaceCount", kMax);
        PlayerPrefs::SetInt("AdsShownCount", kMax);
    });
    run.gm().IncreaseCoin();
    EXPECT_EQ(run.gm().coins, kMax);
    run.gm().IncreaseScore();
    run.Finish();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), kMax);
    EXPECT_EQ(PlayerPrefs::GetInt("RaceCount"), kMax);
    // A free gift's coins on top of a full balance.
    run.fp().StartCoroutine(run.fp().Gift(20));
    run.harness.Step(60);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), kMax);
    EXPECT_EQ(run.gm().coins, kMax);
    // The coin video's count of watched ads.
    run.fp().HandleShowResult();
    EXPECT_EQ(PlayerPrefs::GetInt("AdsShownCount"), kMax);
}

// The video shield lasts three races from the race it was won in; a saved start at the limit must not wrap the
// end of that window round below every race count (which would take the shield away at once).
TEST(SavedCounters, AShieldWonAtTheLimitIsNotTakenAway) {
    BareRun run("Bridge", [] {
        PlayerPrefs::SetInt("RaceCount", 5);
        PlayerPrefs::SetInt("Race Count On Start Shield Reward", kMax);
        PlayerPrefs::SetInt("Temp Shield", 1);
    });
    EXPECT_EQ(PlayerPrefs::GetInt("Temp Shield"), 1);
}

}  // namespace
}  // namespace vx::test
