#pragma once
#include "engine/GameObject.h"

namespace vx {

// The local game-services platform's leaderboard screen: a title, the signed-in player, one row per map (its
// title and best score) and a close button, on a canvas above every scene's canvas (below the ad screen). Created
// when first opened and kept across scene loads.
class LeaderboardScreenBuilder {
public:
    static constexpr int kSortingOrder = 900;
    static GameObject& Build(Transform* parent = nullptr);
    static Template MakeTemplate();
    // Makes this the screen the local platform opens (once is enough).
    static void Install();
};

}  // namespace vx
