#pragma once
#include <string_view>

#include "services/Menus.h"

namespace vx {

class GameObject;

// How a menu screen opens another one: the next scene loads in the background behind the screen's "loading"
// cover. A screen that is not part of this build is never a dead end: the load is refused with a log line, the
// cover stays down and the screen's spent buttons take taps again.
class MenuNavigation {
public:
    // Starts the background load of `scene` and shows `loadingPanel`. False (and nothing shown) when there is no
    // such scene; `screen` (the screen's root, may be null) then gets its pressed buttons back.
    static bool Open(std::string_view scene, GameObject* loadingPanel, GameObject* screen);
    static bool Open(Menus menu, GameObject* loadingPanel, GameObject* screen) {
        return Open(MenuName(menu), loadingPanel, screen);
    }
    // Gives every button under `root` that its press animation switched off its input back.
    static void Rearm(GameObject& root);
};

}  // namespace vx
