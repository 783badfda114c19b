/*
 * Ties scene names to the functions that build them, partly through the builders' own register
 * functions and partly by handing the scene manager a build function under a menu's name, so it
 * has to run before a scene is loaded by name.
 */
#include "scenes/SceneRegistry.h"

#include "engine/SceneManager.h"
#include "scenes/CreditsBuilder.h"
#include "scenes/DemoScene.h"
#include "scenes/GarageBuilder.h"
#include "scenes/MainMenuBuilder.h"
#include "scenes/RaceSceneBuilder.h"
#include "scenes/RouletteBuilder.h"
#include "scenes/RouletteNewCarBuilder.h"
#include "scenes/SettingsBuilder.h"
#include "services/Menus.h"

namespace vx {

void RegisterAllScenes() {
    SceneManager::Register("Demo", BuildDemoScene);
    RaceSceneBuilder::RegisterScenes();
    MainMenuBuilder::Register();
    SettingsBuilder::Register();
    CreditsBuilder::Register();
    SceneManager::Register(std::string(MenuName(Menus::Cars)), GarageBuilder::Build);
    SceneManager::Register(std::string(MenuName(Menus::Roulette)), RouletteBuilder::Build);
    SceneManager::Register(std::string(MenuName(Menus::RouletteNewCar)), RouletteNewCarBuilder::Build);
}

}  // namespace vx
