#pragma once
#include <array>

namespace vx {

// Rarity bands of the car catalogue (ordered common, rare, epic) and the roulette's tuning. Ends are
// exclusive: commons are 0 .. commonCount-1, rares commonCount .. rareCount-1, epics rareCount ..
// epicCount-1, and epicCount is the catalogue's length.
struct CarGroups {
    int commonCount = 0;
    int rareCount = 0;
    int epicCount = 0;
    // Per band, how many cars at its end are reserved for the garage's watch-ad unlock; a coin spin never
    // draws them. They are exactly the cars marked adsPurchase.
    std::array<int, 3> adsCarCount = {0, 0, 0};
    // Roulette: common threshold of a coin spin's draw (0 to 100).
    int commonNum = 0;
    // Roulette: spins after which already owned cars may be won again.
    int repeatCarNumber = 0;

    // The bounds as the garage, the main menu and the new-car reveal hold them: end of common, end of rare.
    std::array<int, 2> CarGroupsCount() const { return {commonCount, rareCount}; }
    // The bounds as the run controller holds them: element 1 is the first epic car, element 2 the end of
    // epics.
    std::array<int, 3> CarGroupCount() const { return {commonCount, rareCount, epicCount}; }
};

}  // namespace vx
