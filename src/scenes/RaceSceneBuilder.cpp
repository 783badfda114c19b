#include "scenes/RaceSceneBuilder.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/TemplateLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "run/GameManager.h"
#include "run/WaterUVManager.h"
#include "scenes/CarBuilder.h"
#include "scenes/FinishPanelBuilder.h"
#include "scenes/GiftCarPanelBuilder.h"
#include "scenes/HudBuilder.h"
#include "scenes/RunEffects.h"
#include "scenes/SceneryBuilder.h"
#include "scenes/SoundManagerBuilder.h"
#include "scenes/SpawnerFactory.h"
#include "scenes/TrackBuilder.h"
#include "services/AdsController.h"
#include "services/ConnectivityCheck.h"
#include "services/GPSLogin.h"
#include "services/GameData.h"
#include "services/SavedProgressKeys.h"
#include "services/Tags.h"

namespace vx {

namespace {

void EnsureTemplates(const GameData& data) {
    TrackBuilder::EnsureRegistered(data);
    const bool carsMissing = std::any_of(data.cars.begin(), data.cars.end(),
                                         [](const LevelSettings& c) { return !TemplateLibrary::Has(c.carTemplate); });
    if (carsMissing) CarBuilder::RegisterTemplates();
}

// The long-lived outside services a run talks to. The menus hold them too; whichever scene comes first keeps its
// copy and later ones destroy theirs at once.
void BuildRunServices() {
    GameObject::Create("AdsController").AddComponent<AdsController>();
    GameObject::Create("GPSLogin").AddComponent<GPSLogin>();
}

}  // namespace

void RaceSceneBuilder::Build(Scene&, const GameData& data, const MapSettings& map) {
    EnsureTemplates(data);

    BuildSoundManager();
    SceneryBuilder::Build(map);

    // The track container: every segment, obstacle and pick-up is its child. Its along-track axis (local y)
    // points against the travel (world -z) and its height axis (local z) up, so that a child at offset y is
    // level with the car when the container has travelled y.
    auto& road = GameObject::Create("MainRoad");
    road.tag = tags::kMainRoad;
    road.transform().SetLocalEulerAngles({-90, 0, 0});

    GameObject::Create("WaterUVManager").AddComponent<WaterUVManager>();

    // The run controller with the map's settings.
    auto& gmGo = GameObject::Create("GameManager");
    auto& gm = gmGo.AddComponent<GameManager>();
    gm.carsSO = data.cars;
    gm.quests = data.quests;
    gm.carGroupCount = data.groups.CarGroupCount();
    for (const auto& tune : map.levelSounds)
        if (auto clip = LoadSound(tune)) gm.levelSounds.push_back(std::move(clip));
    gm.wallTapScore = map.wallTapScore;
    gm.turn360Score = map.turn360Score;
    gm.ballScore = map.ballScore;
    gm.startWithReplay = map.startWithReplay;
    gm.traits = map.traits;
    gm.levelLeaderboard = data.build.LeaderboardFor(LevelName(map.level)).value_or("");
    LoadRunClips(gm);
    gm.road = &road;

    // The map's spawner builds the car, the segment ring, the obstacles and the pick-ups when the scene starts.
    SpawnerFactory::Add(GameObject::Create("SpawnManager"), map, data.cars, road.transform());

    const std::string_view name = LevelName(map.level);
    HudBuilder::Build(gm, name, PlayerPrefs::GetInt(keys::BestScore(name)));
    // The end of the run: the finish panel and the trial car's panel, under the pause panel and loading cover.
    FinishPanelBuilder::Build(gm);
    GiftCarPanelBuilder::Build(gm);
    FinishPanelBuilder::RaiseOverlays(gm);

    BuildRunServices();
}

void RaceSceneBuilder::LoadRunClips(GameManager& gm) {
    gm.coinSound = LoadSound("coin");
    gm.powerUpSound = LoadSound("power_up");
    gm.pauseTapSound = LoadSound("pause_tap");
    gm.ballHitSound = LoadSound("ball_hit");
    gm.turn360Sound = LoadSound("turn360");
    gm.highScoreSound = LoadSound("high_score");
    gm.playerCameraHitSound = LoadSound("camera_hit");
    gm.zombieHitSound = LoadSound("zombie_hit");
    gm.resultButtonSound = LoadSound("result_button");
    gm.gotItTutorialSound = LoadSound("got_it");
    gm.carCrashFx = RunEffects::CarCrashFx();
    gm.shieldExplode = RunEffects::ShieldExplode();
    gm.playerDeath = RunEffects::PlayerDeath();
    gm.zombieDeathFxTemplate = RunEffects::ZombieDeathFx();
}

void RaceSceneBuilder::RegisterScenes() {
    for (Levels level : AllLevels()) {
        // The data is read when the scene is built, so that the race always builds from the game's current data.
        SceneManager::Register(std::string(LevelName(level)), [level](Scene& s) {
            const GameData& data = GameData::LoadDefault();
            Build(s, data, data.Map(level));
        });
    }
}

}  // namespace vx
