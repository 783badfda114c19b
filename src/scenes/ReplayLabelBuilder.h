#pragma once

namespace vx {

class GameObject;

// The REPLAY label a playback shows over every screen: a small tag at the top left that takes no taps.
class ReplayLabelBuilder {
public:
    static constexpr int kSortingOrder = 1200;  // over the fade cover too
    static GameObject& Build();
};

}  // namespace vx
