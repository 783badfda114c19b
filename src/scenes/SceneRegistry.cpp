#include "scenes/SceneRegistry.h"

#include "engine/SceneManager.h"
#include "scenes/DemoScene.h"
#include "scenes/GarageBuilder.h"
#include "scenes/RaceSceneBuilder.h"
#include "services/Menus.h"

namespace vx {

void RegisterAllScenes() {
    SceneManager::Register("Demo", BuildDemoScene);
    RaceSceneBuilder::RegisterScenes();
    SceneManager::Register(std::string(MenuName(Menus::Cars)), GarageBuilder::Build);
}

}  // namespace vx
