#pragma once
#include "engine/GameObject.h"

namespace vx {

// The local ad service's full-screen screen: a dark cover that takes every tap, the title, a countdown with a
// progress bar, the reward hint and a close button, on a canvas drawn above every scene's canvas. It is created on
// the first ad and kept across scene loads; between ads only its panel is hidden.
class AdOverlayBuilder {
public:
    static constexpr int kSortingOrder = 1000;
    static GameObject& Build(Transform* parent = nullptr);
    static Template MakeTemplate();
    // Makes this the screen the local ad service shows ads on (once is enough; later calls change nothing).
    static void Install();
};

}  // namespace vx
