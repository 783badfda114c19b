#include "services/MapChoice.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"

namespace vx {

Levels MapChoice::Choose(const LevelSettings& car, Draw draw) {
    const int count = static_cast<int>(car.level.size());
    if (count == 0) {
        // The data check forbids this; the first map is a playable fallback.
        Log::Error("Map choice: car \"{}\" lists no map, racing City", car.carName);
        return Levels::City;
    }
    if (count == 1) return car.level[0];
    // The first-three draw is over 0, 1 and 2 whatever the list's length; a list shorter than three (which
    // the data check forbids) draws among what it has rather than reading past its end.
    const int span = draw == Draw::FirstThree ? std::min(3, count) : count;
    return car.level[Random::Range(0, span)];
}

std::string_view MapChoice::ChooseScene(const LevelSettings& car, Draw draw) { return LevelName(Choose(car, draw)); }

}  // namespace vx
