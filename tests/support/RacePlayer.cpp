/*
 * Writes a player's saved progress to PlayerPrefs, which has to happen before the scene loads, and
 * later reads the run's state from the GameManager and TrackSpawner singletons.
 */
#include "support/RacePlayer.h"

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "run/GameManager.h"
#include "services/SavedProgressKeys.h"
#include "track/TrackSpawner.h"

namespace vx::test {

void MakeRegularPlayer() {
    PlayerPrefs::SetInt(keys::kRaceCount, 10);
    PlayerPrefs::SetInt("TemporaryGift", 3);
    for (const char* k : {"ShownFirstTutorial", "Shown360Tutorial", "ShownWallTapTutorial", "ShownZombieTutorial",
                          "TutorialWallTapComplete"})
        PlayerPrefs::SetInt(k, 1);
    PlayerPrefs::SetInt("TutorialWallTapCount", 2);
}

bool CarIsRacing() {
    const GameManager* gm = GameManager::instance;
    const TrackSpawner* sp = TrackSpawner::instance;
    // The pointer tests come first, so polling before the singletons or the car exist gives false.
    return gm && sp && sp->currentCar && gm->isGameStarted && sp->currentCar->activeInHierarchy() &&
           gm->crashState == 0;
}

}  // namespace vx::test
