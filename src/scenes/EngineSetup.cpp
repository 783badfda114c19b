#include "scenes/EngineSetup.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "menus/MobileUtilsScript.h"
#include "menus/SceneFader.h"
#include "platform/Analytics.h"
#include "platform/Notifications.h"
#include "scenes/AdOverlayBuilder.h"
#include "scenes/GameReset.h"
#include "scenes/LeaderboardScreenBuilder.h"
#include "scenes/LoadingCoverBuilder.h"
#include "scenes/SaveNoticeBuilder.h"
#include "scenes/SceneRegistry.h"
#include "scenes/SettingsBuilder.h"
#include "services/Levels.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"

namespace vx {

namespace {
// Sound advances once per frame, after everything that could start or stop a sound.
class AudioFrame final : public EngineSubsystem {
public:
    void EndFrame() override { Audio::Update(); }
};
AudioFrame audioFrame;

// Saved progress that cannot be written now is tried again every few seconds, and the player sees a notice for as
// long as it cannot.
class SavedProgressFrame final : public EngineSubsystem {
public:
    void EndFrame() override {
        PlayerPrefs::Tick();
        // A store read only now (it was locked at the start): a menu on the screen shows what it read before, so it
        // opens again with the player's values; a race goes on, and its end adds to them.
        const bool loaded = PlayerPrefs::Loaded();
        if (loaded && !wasLoaded && !LevelFromName(SceneManager::ActiveSceneName()))
            SceneManager::LoadScene(SceneManager::ActiveSceneName());
        wasLoaded = loaded;
        const bool problem = !PlayerPrefs::CanSaveNow();
        if (problem == shown) return;
        if (problem && !notice) notice = &SaveNoticeBuilder::Build();
        if (notice) SaveNoticeBuilder::Show(*notice, problem, PlayerPrefs::Problem());
        shown = problem;
    }
    void Forget() {
        notice = nullptr;
        shown = false;
        wasLoaded = PlayerPrefs::Loaded();
    }

private:
    GameObject* notice = nullptr;  // built the first time it is needed; lives across scene loads
    bool shown = false;
    bool wasLoaded = true;
};
SavedProgressFrame savedProgressFrame;
}  // namespace

void EngineSetup::Start(const EngineOptions& o) {
    Application::isHeadless = o.headless;
    Application::quitRequested = false;
    if (o.fixedClock)
        Engine::Init(std::make_unique<FixedStepClock>(o.frameTime));
    else
        Engine::Init(std::make_unique<SteadyClock>());
    Random::InitState(o.seed);
    // Keys, touches and axis overrides of an earlier run (tests run many engines in one process) do not carry over.
    Input::Reset();
    if (o.dataDir) {
        Application::persistentDataPath = *o.dataDir;
        PlayerPrefs::Open(PlayerPrefs::StoreFile(*o.dataDir));
    } else {
        Application::persistentDataPath.clear();
        PlayerPrefs::UseMemoryStore();
    }
    // A program with a window opens the sound device while it opens the window. A run that plays nothing (muted
    // or headless, not recording) opens no mixer at all: the voices keep their state without one, and OpenAL's
    // context alone holds some 8 MiB.
    if (!o.wavFile.empty())
        Audio::Init(AudioMode::Record, o.wavFile);
    else if (o.headless || o.mute)
        Audio::Shutdown();
    else
        Audio::InitInBackground(AudioMode::Device);
    Engine::AddSubsystem(&audioFrame);
    savedProgressFrame.Forget();
    Engine::AddSubsystem(&savedProgressFrame);
    Physics::Init();
    SceneManager::ClearRegistry();
    RegisterAllScenes();
    // On the desktop the ad network and the game-services platform are local; their screens are ours.
    AdOverlayBuilder::Install();
    LeaderboardScreenBuilder::Install();
    // Races are entered through the one fader, whichever scene starts them.
    if (!Services::hooks.fadeToScene)
        Services::hooks.fadeToScene = [](const std::string& fadeTemplate, const std::string& scene, float seconds) {
            SceneFader& fader = LoadingCoverBuilder::Fader();
            fader.SetUpFadePanel(fadeTemplate);
            fader.FadeIn(scene, seconds);
        };
    Services::InstallDefaults();
    // The analytics backend is made now rather than at its first report, which may fall in a race.
    Analytics::Backend();
    // The frame meter over every screen, shown when the player switched it on.
    SettingsBuilder::BuildFpsMeter();
    MobileUtilsScript::Show(PlayerPrefs::GetInt(keys::kShowFps) == 1 || o.showFps);
    // Reminders that fell due while the game was closed are delivered now.
    Notifications::Scheduler();
}

void EngineSetup::Stop() {
    Engine::Shutdown();
    savedProgressFrame.Forget();
    GameReset();
    Physics::Shutdown();
    Audio::Shutdown();
    PlayerPrefs::Close();
}

}  // namespace vx
