#pragma once
// A bare race screen for the run controller's own tests: the run controller with the real interface, a camera,
// a sound manager and a track container, but no spawner and no car, so that each test drives the controller
// directly. The scene is registered under the map name a test needs ("Rally", "Zombieland", ...).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "run/GameManager.h"
#include "scenes/HudBuilder.h"
#include "scenes/RaceSceneBuilder.h"
#include "scenes/SoundManagerBuilder.h"
#include "services/GameData.h"
#include "services/Locale.h"
#include "services/Localize.h"
#include "services/LocalizeBase.h"
#include "services/MapTraits.h"
#include "services/SoundManager.h"
#include "support/SceneHarness.h"

namespace vx::test {

// What a localized label shows for a key (and a number) in the loaded language.
inline std::string Shown(LocaleKey key, std::optional<int> number = std::nullopt) {
    std::string out;
    Localize::Format(LocalizeBase::GetLocalizedString(key.value()), number, Locale::loadedLanguage(), out);
    return out;
}

// Counts how often a run event fires.
struct EventCounter {
    int count = 0;
    void Hit() { ++count; }
};

struct BareRunOptions {
    float frameTime = 0.02f;
    int wallTapScore = 50;
    int turn360Score = 20;
    int ballScore = 30;
    // Empty: the game's quest list.
    std::vector<QuestInfo> quests;
};

inline void BuildBareRun(const BareRunOptions& o) {
    BuildSoundManager();
    auto& camGo = GameObject::Create("Main Camera");
    camGo.tag = "MainCamera";
    camGo.transform().SetPosition({0, RaceSceneBuilder::kCameraHeight, RaceSceneBuilder::kCameraBack});
    camGo.transform().SetEulerAngles({RaceSceneBuilder::kCameraPitch, 180, 0});
    camGo.AddComponent<Camera>();
    auto& road = GameObject::Create("MainRoad");
    road.tag = "MainRoad";
    road.transform().SetLocalEulerAngles({-90, 0, 0});
    auto& gm = GameObject::Create("GameManager").AddComponent<GameManager>();
    const GameData& data = GameData::LoadDefault();
    gm.carsSO = data.cars;
    gm.quests = o.quests.empty() ? data.quests : o.quests;
    gm.wallTapScore = o.wallTapScore;
    gm.turn360Score = o.turn360Score;
    gm.ballScore = o.ballScore;
    // As the race scene builder hands them: the map the scene is named after.
    gm.traits = MapTraits::ForScene(SceneManager::ActiveSceneName());
    gm.levelLeaderboard = data.build.LeaderboardFor(SceneManager::ActiveSceneName()).value_or("");
    RaceSceneBuilder::LoadRunClips(gm);
    gm.road = &road;
    HudBuilder::Build(gm, SceneManager::ActiveSceneName(), 0);
}

// Every map has its scene in the game; those a test does not build are empty placeholders here, so that a fade
// towards a car's map has a scene to end in.
inline void RegisterMapPlaceholders() {
    for (Levels level : AllLevels())
        if (!SceneManager::Exists(LevelName(level)))
            SceneManager::Register(std::string(LevelName(level)), [](Scene&) {});
}

// Starts the engine with an empty store; `prefs` runs before the scene loads (saved progress to start from).
class BareRun {
public:
    template <class Prefs>
    BareRun(std::string scene, Prefs&& prefs, BareRunOptions o = {})
        : harness(SceneHarness::Empty({.frameTime = o.frameTime, .seed = 1})) {
        // Key edges of an earlier engine run must not reach this one.
        Input::Reset();
        SceneManager::Register(scene, [o](Scene&) { BuildBareRun(o); });
        SceneManager::Register("MainMenu", [](Scene&) { GameObject::Create("MenuMarker"); });
        RegisterMapPlaceholders();
        prefs();
        harness.Load(scene);
        harness.Step();
    }
    explicit BareRun(std::string scene = "Bridge", BareRunOptions o = {})
        : BareRun(
              std::move(scene), [] {}, o) {}
    GameManager& gm() { return *GameManager::instance; }
    SceneHarness harness;
};

inline std::string TextOf(GameObject& go) {
    auto* t = go.GetComponent<Text>();
    return t ? t->text() : std::string("<no text>");
}

}  // namespace vx::test
