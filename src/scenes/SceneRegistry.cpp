#include "scenes/SceneRegistry.h"

#include "engine/SceneManager.h"
#include "scenes/DemoScene.h"
#include "scenes/RaceSceneBuilder.h"

namespace vx {

void RegisterAllScenes() {
    SceneManager::Register("Demo", BuildDemoScene);
    RaceSceneBuilder::RegisterScenes();
}

}  // namespace vx
