#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "services/LevelSettings.h"

namespace vx {

class QuestSelection;

// What the garage and the new-car reveal share about the catalogue's cars: whether a car is owned, the end of a
// temporary gift car period, and starting a race with a car.
class MenuCars {
public:
    // "Car Unlock" + the car's name is 1. The starter car (index 0) is always owned, even before the main menu
    // has written its key.
    static bool IsUnlocked(const std::vector<LevelSettings>& cars, int carIndex);
    // The same with the cars' "Car Unlock" keys made once (UnlockKeys), for checks made while a screen runs.
    static std::vector<std::string> UnlockKeys(const std::vector<LevelSettings>& cars);
    static bool IsUnlocked(const std::vector<std::string>& unlockKeys, int carIndex);
    // A car index read from saved progress, checked against the catalogue: an index outside it is logged and
    // gives the starter car.
    static int ValidCarIndex(const std::vector<LevelSettings>& cars, int carIndex, std::string_view what);

    // Ends the temporary gift car period when one is running ("TemporaryGift" 1): the next offer waits 6 races,
    // or 18 once every car has been offered ("AllTempCarShown" 1). Returns whether a period ended.
    static bool EndTemporaryGift();

    // Races a car from a menu: stops the menu music, selects the car's quest, makes it the current car and fades
    // into one of its maps (any of them) with the car's own fade overlay over one second. The quest and the
    // current car are saved together.
    static void StartRace(const std::vector<LevelSettings>& cars, int carIndex, QuestSelection& quests);
};

}  // namespace vx
