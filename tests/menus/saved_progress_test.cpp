// The first-start defaults and the repairs made on every entry into the main menu, and the racing car's lookup.
#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "services/GameData.h"
#include "services/SavedProgress.h"
#include "services/SavedProgressKeys.h"
#include "support/SceneHarness.h"

namespace vx::test {
namespace {

// Calls SavedProgress directly on a store that is empty for each test, without loading a scene.
// InitSavedProgress fills in missing defaults, repairs the current car, ends an active gift and
// returns the saved first-quests count; RacingCar then picks the catalogue index to race with. The
// tests write keys, call one of the two and read the keys back, so the order of writes and calls
// decides whether a start counts as the first or a later one.
class SavedProgressTest : public ::testing::Test {
protected:
    SceneHarness harness = SceneHarness::Empty();
    const std::vector<LevelSettings>& cars = GameData::LoadDefault().cars;
};

TEST_F(SavedProgressTest, FirstStartTeachesEveryDefault) {
    EXPECT_EQ(SavedProgress::InitSavedProgress(cars), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CarUnlock(cars[0].carName), -1), 1);
    for (std::size_t i = 1; i < cars.size(); ++i) {
        // A missing key and a saved 0 could read alike, so the key's presence is checked before
        // its value.
        ASSERT_TRUE(PlayerPrefs::HasKey(keys::CarUnlock(cars[i].carName))) << cars[i].carName;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::CarUnlock(cars[i].carName)), 0);
    }
    for (Levels level : AllLevels()) {
        ASSERT_TRUE(PlayerPrefs::HasKey(keys::BestScore(LevelName(level)))) << LevelName(level);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::BestScore(LevelName(level))), 0);
    }
    // Spelled out by hand to pin the stored name: a changed BestScore helper would still agree
    // with itself but lose existing scores.
    EXPECT_TRUE(PlayerPrefs::HasKey("Best ScoreCity"));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kGameStartedFirstTime), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentCar, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGift, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstQuests, -1), 0);
}

TEST_F(SavedProgressTest, LaterStartKeepsUnlocksAndBestScores) {
    SavedProgress::InitSavedProgress(cars);
    PlayerPrefs::SetInt(keys::CarUnlock(cars[3].carName), 1);
    PlayerPrefs::SetInt(keys::BestScore("Bridge"), 812);
    PlayerPrefs::SetInt(keys::kCurrentCar, 3);
    PlayerPrefs::SetInt(keys::kFirstQuests, 4);
    // Returns the 4 saved above, where a first start returns 0.
    EXPECT_EQ(SavedProgress::InitSavedProgress(cars), 4);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CarUnlock(cars[3].carName)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::BestScore("Bridge")), 812);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentCar), 3);
}

TEST_F(SavedProgressTest, CurrentCarThatIsNotOwnedBecomesTheStarterCar) {
    // 5 is a catalogue car that is still locked; -1 and 999 lie outside the catalogue.
    for (int saved : {5, -1, 999}) {
        SavedProgress::InitSavedProgress(cars);
        PlayerPrefs::SetInt(keys::kCurrentCar, saved);
        // The first call sets up the unlock keys; this one meets the bad value as a later start
        // would.
        SavedProgress::InitSavedProgress(cars);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentCar), 0) << saved;
    }
}

TEST_F(SavedProgressTest, ActiveGiftCarEndsWithTheNextOfferSixOrEighteenRacesOn) {
    struct Case {
        bool allShown;
        int expected;
    };
    // With 10 races run, the next offer is due at 10 + 6 = 16, or at 10 + 18 = 28 once all the
    // trial cars have been shown.
    for (const Case c : {Case{false, 16}, Case{true, 28}}) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(keys::kTemporaryGift, 1);
        PlayerPrefs::SetInt(keys::kRaceCount, 10);
        if (c.allShown) PlayerPrefs::SetInt(keys::kAllTempCarShown, 1);
        SavedProgress::InitSavedProgress(cars);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGift), 0);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGiftRaceCount), c.expected);
    }
    // No offer ends while none is active.
    PlayerPrefs::DeleteAll();
    // 3 does not count as an active gift, so neither it nor the planned race count may change.
    PlayerPrefs::SetInt(keys::kTemporaryGift, 3);
    PlayerPrefs::SetInt(keys::kTemporaryGiftRaceCount, 40);
    SavedProgress::InitSavedProgress(cars);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGift), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGiftRaceCount), 40);
}

// InitSavedProgress is not called here, so RacingCar has to guard the index itself. No car is
// unlocked either: it checks the range, not ownership.
TEST_F(SavedProgressTest, RacingCarIsTheLentCarDuringAGiftAndNeverOutsideTheCatalogue) {
    PlayerPrefs::SetInt(keys::kCurrentCar, 2);
    PlayerPrefs::SetInt(keys::kTempCar, 7);
    // The lent car 7 is ignored until the gift is active.
    EXPECT_EQ(SavedProgress::RacingCar(cars), 2);
    PlayerPrefs::SetInt(keys::kTemporaryGift, 1);
    EXPECT_EQ(SavedProgress::RacingCar(cars), 7);
    // The size is the first index past the end, the tightest case for the upper bound.
    PlayerPrefs::SetInt(keys::kTempCar, static_cast<int>(cars.size()));
    EXPECT_EQ(SavedProgress::RacingCar(cars), 0);
    PlayerPrefs::SetInt(keys::kTemporaryGift, 0);
    PlayerPrefs::SetInt(keys::kCurrentCar, -3);
    EXPECT_EQ(SavedProgress::RacingCar(cars), 0);
}

}  // namespace
}  // namespace vx::test
