#include "scenes/SceneRegistry.h"

#include "engine/SceneManager.h"
#include "scenes/DemoScene.h"

namespace vx {

void RegisterAllScenes() {
    SceneManager::Register("Demo", BuildDemoScene);
}

}  // namespace vx
