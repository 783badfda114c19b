#pragma once
#include <memory>

#include "platform/GameServicesPlatform.h"

namespace vx {

// Where game code reaches the game-services platform. The local profile and SQLite leaderboards serve unless
// another is set.
class GameServices {
public:
    static GameServicesPlatform& Platform();
    // Replaces the platform (a phone build's client, a test's double). Null puts the local one back.
    static void SetPlatform(std::unique_ptr<GameServicesPlatform> platform);
};

}  // namespace vx
