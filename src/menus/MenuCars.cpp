/*
 * Answers ownership questions from the saved unlock keys and starts a race with a given car. The
 * functions are static and keep no state: the catalogue comes in as an argument and the rest is
 * read from PlayerPrefs at each call. Each car index is checked against the range before it is
 * used.
 */
#include "menus/MenuCars.h"

#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "services/MapChoice.h"
#include "services/QuestSelection.h"
#include "services/SavedProgress.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"
#include "services/SoundManager.h"

namespace vx {

bool MenuCars::IsUnlocked(const std::vector<LevelSettings>& cars, int carIndex) {
    if (carIndex < 0 || carIndex >= static_cast<int>(cars.size())) return false;
    if (carIndex == 0) return true;
    return PlayerPrefs::GetInt(keys::CarUnlock(cars[carIndex].carName)) == 1;
}

// Entry i belongs to car i, so the list must be built again if the catalogue's order or size
// changes.
std::vector<std::string> MenuCars::UnlockKeys(const std::vector<LevelSettings>& cars) {
    std::vector<std::string> out;
    out.reserve(cars.size());
    for (const LevelSettings& car : cars) out.push_back(keys::CarUnlock(car.carName));
    return out;
}

bool MenuCars::IsUnlocked(const std::vector<std::string>& unlockKeys, int carIndex) {
    if (carIndex < 0 || carIndex >= static_cast<int>(unlockKeys.size())) return false;
    return carIndex == 0 || PlayerPrefs::GetInt(unlockKeys[carIndex]) == 1;
}

// An empty catalogue gives 0 as well, so the result is an index to use only when there is at least
// one car.
int MenuCars::ValidCarIndex(const std::vector<LevelSettings>& cars, int carIndex, std::string_view what) {
    if (carIndex >= 0 && carIndex < static_cast<int>(cars.size())) return carIndex;
    Log::Warn("saved {} {} is not a car of the catalogue (0..{}); using the starter car", what, carIndex,
              static_cast<int>(cars.size()) - 1);
    return 0;
}

bool MenuCars::EndTemporaryGift() {
    // The flag is tested first, so a call with no period running changes nothing and returns
    // false.
    if (PlayerPrefs::GetInt(keys::kTemporaryGift) != 1) return false;
    SavedProgress::EndTemporaryGift();
    return true;
}

void MenuCars::StartRace(const std::vector<LevelSettings>& cars, int carIndex, QuestSelection& quests) {
    // Only the index range is tested here, not whether the car is owned.
    if (carIndex < 0 || carIndex >= static_cast<int>(cars.size())) {
        Log::Error("race start: car {} is not in the catalogue", carIndex);
        return;
    }
    const LevelSettings& car = cars[carIndex];
    if (SoundManager::instance) SoundManager::instance->StopCarSound();
    {
        // The inner block ends the transaction before the fade starts, so both values are written
        // by the time the next scene is asked for.
        PlayerPrefs::Transaction batch;
        quests.SelectQuest(carIndex);
        PlayerPrefs::SetInt(keys::kCurrentCar, carIndex);
    }
    Services::FadeToScene(car.fadePanel, std::string(MapChoice::ChooseScene(car, MapChoice::Draw::AnyMap)), 1.f);
}

}  // namespace vx
