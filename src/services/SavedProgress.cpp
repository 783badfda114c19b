#include "services/SavedProgress.h"

#include <algorithm>
#include <iterator>

#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/PlayerPrefs.h"
#include "services/SavedProgressKeys.h"

namespace vx {

namespace {

// Just the value 1 counts as set; 0 and every other number read as false.
bool Is1(std::string_view key) { return PlayerPrefs::GetInt(key) == 1; }

// A saved car index as a catalogue position; anything else is the starter car.
int InCatalogue(int index, const std::vector<LevelSettings>& cars, std::string_view key) {
    // With an empty catalogue even 0 fails this test, and the 0 returned below is then no valid
    // position, so a caller needs at least one car before indexing with the result.
    if (index >= 0 && index < static_cast<int>(cars.size())) return index;
    Log::Error("saved \"{}\" = {} is outside the catalogue of {} cars; using the starter car", key, index, cars.size());
    return 0;
}

// Whether the store holds anything of a game played: any key but the settings a first start may already have
// written (the language, sound, quality, consent) and the starter car every main menu unlocks.
bool HoldsProgress(const std::vector<LevelSettings>& cars) {
    static constexpr std::string_view kSettings[] = {keys::kLocale,   keys::kMute,          keys::kQuality,
                                                     keys::kHardness, keys::kPrivacyPolicy, keys::kShowFps};
    const std::string starter = cars.empty() ? std::string() : keys::CarUnlock(cars[0].carName);
    for (const PlayerPrefs::Entry& e : PlayerPrefs::List()) {
        if (e.key == starter || std::find(std::begin(kSettings), std::end(kSettings), e.key) != std::end(kSettings))
            continue;
        return true;
    }
    return false;
}

}  // namespace

int SavedProgress::InitSavedProgress(const std::vector<LevelSettings>& cars) {
    // One transaction: a first start interrupted half way would otherwise leave some cars without their key and
    // never be repeated (the flag is written last, but the store must not hold half of it either way).
    // A store that could not be read yet is not the player's: nothing is decided or repaired on it (it is read
    // later, and what this session changes goes on top of it then).
    if (!PlayerPrefs::Loaded()) return PlayerPrefs::GetInt(keys::kFirstQuests);
    PlayerPrefs::Transaction all;
    if (!PlayerPrefs::HasKey(keys::kGameStartedFirstTime)) {
        // A first start is decided from the store: one that was played through other screens first (started
        // with --scene) is not one, and keeps every value it holds; the defaults only fill what is missing.
        const bool first = !HoldsProgress(cars);
        if (!first) Log::Info("saved progress: no first-start flag, but the store holds progress; keeping it all");
        for (std::size_t i = 1; i < cars.size(); ++i) PlayerPrefs::SetDefault(keys::CarUnlock(cars[i].carName), 0);
        for (Levels level : AllLevels()) PlayerPrefs::SetDefault(keys::BestScore(LevelName(level)), 0);
        if (!cars.empty()) PlayerPrefs::SetInt(keys::CarUnlock(cars[0].carName), 1);
        PlayerPrefs::SetInt(keys::kGameStartedFirstTime, first ? 1 : 0);
    }
    PlayerPrefs::SetDefault(keys::kCurrentCar, 0);
    const int current = PlayerPrefs::GetInt(keys::kCurrentCar);
    if (current < 0 || current >= static_cast<int>(cars.size()) || !IsUnlocked(cars[current])) {
        if (current != 0)
            Log::Info("saved progress: the current car {} is not an owned car; back to the starter car", current);
        PlayerPrefs::SetInt(keys::kCurrentCar, 0);
    }
    PlayerPrefs::SetDefault(keys::kTemporaryGift, 0);
    if (Is1(keys::kTemporaryGift)) EndTemporaryGift();
    PlayerPrefs::SetDefault(keys::kFirstQuests, 0);
    return PlayerPrefs::GetInt(keys::kFirstQuests);
}

bool SavedProgress::IsUnlocked(const LevelSettings& car) { return Is1(keys::CarUnlock(car.carName)); }

int SavedProgress::CurrentCar(const std::vector<LevelSettings>& cars) {
    return InCatalogue(PlayerPrefs::GetInt(keys::kCurrentCar), cars, keys::kCurrentCar);
}

int SavedProgress::RacingCar(const std::vector<LevelSettings>& cars) {
    if (Is1(keys::kTemporaryGift)) return InCatalogue(PlayerPrefs::GetInt(keys::kTempCar), cars, keys::kTempCar);
    return CurrentCar(cars);
}

int SavedProgress::EnsureCurrentCarUnlocked(const std::vector<LevelSettings>& cars) {
    const int current = PlayerPrefs::GetInt(keys::kCurrentCar);
    if (current >= 0 && current < static_cast<int>(cars.size()) && IsUnlocked(cars[current])) return current;
    PlayerPrefs::SetInt(keys::kCurrentCar, 0);
    return 0;
}

int SavedProgress::NextGiftRaceCount() {
    // With "RaceCount" at 10 the next offer falls at 16, or at 28 once "AllTempCarShown" is 1.
    return Mathf::AddClamped(PlayerPrefs::GetInt(keys::kRaceCount), Is1(keys::kAllTempCarShown) ? 18 : 6);
}

void SavedProgress::EndTemporaryGift() {
    // InitSavedProgress calls this while its own transaction is open, so transactions have to work
    // when nested.
    PlayerPrefs::Transaction both;
    PlayerPrefs::SetInt(keys::kTemporaryGift, 0);
    PlayerPrefs::SetInt(keys::kTemporaryGiftRaceCount, NextGiftRaceCount());
}

}  // namespace vx
