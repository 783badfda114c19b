#pragma once
#include <vector>

#include "services/LevelSettings.h"

namespace vx {

// The saved progress that the menus and the race share beyond single keys (the keys themselves are in
// SavedProgressKeys.h): the first-start defaults, the repairs made on every entry into the main menu, and which
// catalogue entry is the current car and which one races.
class SavedProgress {
public:
    // The first-start defaults and repairs, in this order: on a first start (no "GameStartedFirstTime") every car
    // but the starter car locked, every map's best score 0, the starter car unlocked, "GameStartedFirstTime" 1;
    // "Current Car" 0 when absent or when it names a locked car; "TemporaryGift" 0 when absent; an active gift car
    // ended; "FirstQuests" 0 when absent. Returns "FirstQuests".
    static int InitSavedProgress(const std::vector<LevelSettings>& cars);

    // "Car Unlock" + the car's name is 1.
    static bool IsUnlocked(const LevelSettings& car);
    // "Current Car" as a catalogue index. An index outside the catalogue is logged and reads as the starter car.
    static int CurrentCar(const std::vector<LevelSettings>& cars);
    // The car that races: "TempCar" while a gift car is lent ("TemporaryGift" 1), else "Current Car"; an index
    // outside the catalogue is logged and reads as the starter car.
    static int RacingCar(const std::vector<LevelSettings>& cars);
    // Makes "Current Car" name an unlocked car, the starter car when it does not; returns the index.
    static int EnsureCurrentCarUnlocked(const std::vector<LevelSettings>& cars);

    // "RaceCount" at which the next gift car is offered once a gift period ends: 6 races on, or 18 once every
    // car has been offered ("AllTempCarShown").
    static int NextGiftRaceCount();
    // Ends a lent gift car: "TemporaryGift" 0 and "TemporaryGiftRaceCount" the next offer, saved together.
    static void EndTemporaryGift();
};

}  // namespace vx
