#pragma once

namespace vx {

// Registers every scene builder of the game with the SceneManager (race scenes by map name, menu scenes by menu
// name, and the demo scene).
void RegisterAllScenes();

}  // namespace vx
