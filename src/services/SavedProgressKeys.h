/*
 * Spells the names under which progress is stored: constants for fixed keys and prefixes, and
 * small functions that join a prefix with a car, map or quest. Writers and readers must go through
 * the same constant or function, because a different spelling addresses a different entry. The
 * functions insert no separator, so a space in a composite key comes from the texts being joined.
 * Changing a string here leaves the values that players already saved under the old one unread.
 */
#pragma once
#include <string>
#include <string_view>

namespace vx::keys {

// Every key of the saved progress, spelt once. Keys are case-sensitive and some contain spaces ("ShownTempCar "
// ends with one); composite keys are plain concatenations (the helpers below build them).

// Economy and run statistics.
inline constexpr std::string_view kCoins = "Coins";
// A prefix, completed by BestScore: the map name "City" gives "Best ScoreCity".
inline constexpr std::string_view kBestScore = "Best Score";  // + map name
// The base for the gift schedule: SavedProgress::NextGiftRaceCount adds 6 or 18 to it.
inline constexpr std::string_view kRaceCount = "RaceCount";
inline constexpr std::string_view kAdsShownCount = "AdsShownCount";

// Cars.
inline constexpr std::string_view kCurrentCar = "Current Car";
inline constexpr std::string_view kCarUnlock = "Car Unlock";  // + car name (or + car index, read by one reader)
// A catalogue index that SavedProgress::RacingCar uses just while kTemporaryGift is 1; otherwise
// kCurrentCar decides.
inline constexpr std::string_view kTempCar = "TempCar";
inline constexpr std::string_view kTemporaryGift = "TemporaryGift";
// Holds a target to compare with kRaceCount, not a number of races driven: a gift ended at race 10
// stores 16 or 28.
inline constexpr std::string_view kTemporaryGiftRaceCount = "TemporaryGiftRaceCount";
// The value 1 makes the wait for the next gift car 18 races instead of 6.
inline constexpr std::string_view kAllTempCarShown = "AllTempCarShown";
// The trailing space belongs to the key. Trimming it would make the game forget which cars were
// already shown.
inline constexpr std::string_view kShownTempCar = "ShownTempCar ";  // + car name

// Quests.
inline constexpr std::string_view kCurrentQuest = "Current Quest";
// Set to 0 by InitSavedProgress when absent; QuestSelection takes its own copy at creation, so a
// later write to the key does not reach an existing object.
inline constexpr std::string_view kFirstQuests = "FirstQuests";
inline constexpr std::string_view kQuestBeaten = "Quest Beaten";  // + quest identity

// Gifts and power-ups.
inline constexpr std::string_view kGiftCount = "Gift Count";
inline constexpr std::string_view kFirstGiftTime = "First Gift Time";
inline constexpr std::string_view kFirstLaunchCoinReward = "FirstLaunchCoinReward";
inline constexpr std::string_view kHasShield = "Has Shield";
inline constexpr std::string_view kHasMagnet = "Has Magnet";
inline constexpr std::string_view kTempShield = "Temp Shield";
inline constexpr std::string_view kRaceCountOnStartShieldReward = "Race Count On Start Shield Reward";
inline constexpr std::string_view kTempMagnet = "Temp Magnet";
inline constexpr std::string_view kRaceCountOnStartMagnetReward = "Race Count On Start Magnet Reward";

// Tutorials and first-time flags.
inline constexpr std::string_view kGameStartedFirstTime = "GameStartedFirstTime";
inline constexpr std::string_view kShownFirstTutorial = "ShownFirstTutorial";
inline constexpr std::string_view kShown360Tutorial = "Shown360Tutorial";
inline constexpr std::string_view kShownWallTapTutorial = "ShownWallTapTutorial";
inline constexpr std::string_view kShownZombieTutorial = "ShownZombieTutorial";
inline constexpr std::string_view kTutorialWallTapCount = "TutorialWallTapCount";
inline constexpr std::string_view kTutorialWallTapComplete = "TutorialWallTapComplete";
inline constexpr std::string_view kFirstTimePlayButtonPress = "FirstTimePlayButtonPress";

// Roulette.
inline constexpr std::string_view kRouletteType = "Roulette Type";
inline constexpr std::string_view kRollCar = "Roll Car";
inline constexpr std::string_view kNew = "New";
inline constexpr std::string_view kRollCount = "RollCount";
inline constexpr std::string_view kCommonCarRollCount = "CommonCarRollCount";
inline constexpr std::string_view kRareCarRollCount = "RareCarRollCount";
inline constexpr std::string_view kEpicCarRollCount = "EpicCarRollCount";

// Menus, settings and services.
inline constexpr std::string_view kPrivacyPolicy = "PrivacyPolicy";
inline constexpr std::string_view kRate = "Rate";
inline constexpr std::string_view kQuality = "Quality";
inline constexpr std::string_view kHardness = "Hardness";
// SoundManager stores 1 for muted and 0 for audible, and writes 0 itself when the key is absent.
inline constexpr std::string_view kMute = "Mute";
// The one key that starts with a lower-case letter; capitalising it to match the others would
// address a new entry.
inline constexpr std::string_view kLocale = "locale";
inline constexpr std::string_view kLastEnter = "LastEnter";
inline constexpr std::string_view kShowFps = "ShowFps";  // bool; the frame meter is shown

// Composite keys.
inline std::string BestScore(std::string_view mapName) { return std::string(kBestScore).append(mapName); }
inline std::string CarUnlock(std::string_view carName) { return std::string(kCarUnlock).append(carName); }
// CarUnlockByIndex(3) gives "Car Unlock3", a separate entry from the name-based key that
// InitSavedProgress writes and IsUnlocked reads, unless a car's name is itself "3".
inline std::string CarUnlockByIndex(int carIndex) { return std::string(kCarUnlock) + std::to_string(carIndex); }
inline std::string ShownTempCar(std::string_view carName) { return std::string(kShownTempCar).append(carName); }
// The index runs straight into the next word: car 2 gives "Car2Has Quest", with a space just
// before "Quest".
inline std::string CarHasQuest(int carIndex) { return "Car" + std::to_string(carIndex) + "Has Quest"; }
inline std::string CarSetQuest(int carIndex) { return "Car" + std::to_string(carIndex) + "Set Quest"; }
// Both the car and the quest are part of the key, so two cars progress separately on the same
// quest: car 2 and identity "A" give "Car2QuestACurrent".
inline std::string CarQuestProgress(int carIndex, std::string_view questIdentity) {
    return "Car" + std::to_string(carIndex) + "Quest" + std::string(questIdentity) + "Current";
}
// Has no car index, so claiming a reward marks the quest as beaten for all cars at once.
inline std::string QuestBeaten(std::string_view questIdentity) {
    return std::string(kQuestBeaten).append(questIdentity);
}

}  // namespace vx::keys
