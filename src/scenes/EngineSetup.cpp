#include "scenes/EngineSetup.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "scenes/SceneRegistry.h"

namespace vx {

void EngineSetup::Start(const EngineOptions& o) {
    Application::isHeadless = o.headless;
    Application::quitRequested = false;
    if (o.headless)
        Engine::Init(std::make_unique<FixedStepClock>(o.frameTime));
    else
        Engine::Init(std::make_unique<SteadyClock>());
    Random::InitState(o.seed);
    if (o.dataDir) {
        Application::persistentDataPath = *o.dataDir;
        PlayerPrefs::Open(PlayerPrefs::StoreFile(*o.dataDir));
    } else {
        PlayerPrefs::UseMemoryStore();
    }
    SceneManager::ClearRegistry();
    RegisterAllScenes();
}

void EngineSetup::Stop() {
    Engine::Shutdown();
    PlayerPrefs::Close();
}

}  // namespace vx
