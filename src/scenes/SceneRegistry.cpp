#include "scenes/SceneRegistry.h"

#include "engine/SceneManager.h"
#include "scenes/CreditsBuilder.h"
#include "scenes/DemoScene.h"
#include "scenes/MainMenuBuilder.h"
#include "scenes/RaceSceneBuilder.h"
#include "scenes/SettingsBuilder.h"

namespace vx {

void RegisterAllScenes() {
    SceneManager::Register("Demo", BuildDemoScene);
    RaceSceneBuilder::RegisterScenes();
    MainMenuBuilder::Register();
    SettingsBuilder::Register();
    CreditsBuilder::Register();
}

}  // namespace vx
