#pragma once
#include <string_view>

namespace vx {

class GameManager;
class GameObject;

// The race screen's interface on the 1080 x 1920 canvas: the two touch areas, the score and coin counters, the
// pause button and panel, the start panel with its full-screen start button, the quest panel, the shield offer,
// the wall-tap banner and timer, the bonus label, the collect multiplier, the tutorial panel, the loading cover
// and the crash's screen crack. Every widget is handed to the run controller's fields; buttons are wired to its
// operations here.
class HudBuilder {
public:
    // `mapTitle` is shown on the start panel, `bestScore` under it.
    static GameObject& Build(GameManager& gm, std::string_view mapTitle, int bestScore);
};

}  // namespace vx
