#pragma once
#include <string_view>

#include "services/LevelSettings.h"
#include "services/Levels.h"

namespace vx {

// Which map a race with a car goes to. A car with one map always races it; otherwise the draw depends on the
// path that starts the race.
class MapChoice {
public:
    enum class Draw {
        // Main menu, garage and new-car reveal Play buttons, the finish panel's replay: any of the car's
        // maps.
        AnyMap,
        // The finish panel's random-car button and the accepted gift-car offer: one of the first three maps.
        FirstThree,
    };

    static Levels Choose(const LevelSettings& car, Draw draw);
    // The race scene to load: the name of the chosen map.
    static std::string_view ChooseScene(const LevelSettings& car, Draw draw);
};

}  // namespace vx
