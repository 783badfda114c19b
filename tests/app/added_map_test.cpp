// A map the game does not ship, added the way a new map is: its settings and look in the map data, its
// leaderboard, a car that races it, and its name in the list of maps. The race scene is built from that alone and
// the demo driver races it.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "app/AutoPilot.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/TrackBuilder.h"
#include "services/GameData.h"
#include "services/Levels.h"
#include "support/RacePlayer.h"
#include "support/SceneHarness.h"
#include "track/SpawnManagerTouge.h"

namespace vx::test {
namespace {

using json = nlohmann::json;

// The shipped data with a winding mountain map, "Glacier", that has no spawner class of its own and carries the
// winding one; the car Drifter (3) races it alone.
std::map<std::string, std::string> WithGlacier() {
    std::map<std::string, std::string> files;
    for (std::string_view path :
         {GameData::kCarsFile, GameData::kQuestsFile, GameData::kMapsFile, GameData::kBuildFile})
        files[std::string(path)] = Resources::LoadText(path).value_or("");
    json maps = json::parse(files[std::string(GameData::kMapsFile)]);
    json glacier = {
        {"name", "Glacier"},
        {"spawner", "SpawnManagerTouge"},
        {"rules",
         {{"segmentsOfEveryTemplate", true},
          {"wallTapPairs", json::array()},
          {"carSpawnPosition", {-5, 0.53, 0}},
          {"spacingHard", 40},
          {"countHard", 5},
          {"copiesOfEveryTemplate", true},
          {"rotationAtCreation", {0, 0, 0}},
          {"turnAtRecycle", "none"},
          {"turn360NeedsHas360", true},
          {"coins", 8},
          {"wallTapAssists", false}}},
        {"coinChance", 40},
        {"wallTapRandomDelay", 0},
        {"currentWallTapRandomDelay", 0},
        {"turn360Delay", 2},
        {"currentTurn360Delay", 0},
        {"ballDelay", 1},
        {"currentBallDelay", 0},
        {"wallTapScore", 0},
        {"turn360Score", 30},
        {"ballScore", 20},
        {"startWithReplay", false},
        {"levelSounds", {"Tune/Mountain"}},
        {"look",
         {{"road", "#4a5058"},
          {"ground", "#dfe8f0"},
          {"walls", "#9fb4c8"},
          {"props", "#5a6a78"},
          {"sky", "#8fb8e0"},
          {"fog", "#d0e0f0"},
          {"fogDensity", 0.005},
          {"propKinds", {"SnowPine"}},
          {"markings", "#e0f0ff"},
          {"accent", "#3aa0e0"},
          {"surface", "Snow"},
          {"wallKind", "Snowbank"},
          {"pillarKind", "Ice"},
          {"left", {{"ground", "Snow"}, {"props", {"SnowPine", "Rock"}}}},
          {"right", {{"ground", "Cliff"}, {"props", {"CurveSign"}}}},
          {"backdrop", {"Peaks"}},
          {"obstacleKinds", {"IceBlock", "FallenRocks"}},
          {"light",
           {{"color", "#f0f4ff"}, {"intensity", 1.1}, {"height", 30}, {"bearing", 170}, {"ambient", "#8090a8"}}},
          {"weather", "Snow"}}},
    };
    // Listed first: the data does not follow the order of the list of maps.
    maps["maps"].insert(maps["maps"].begin(), glacier);
    files[std::string(GameData::kMapsFile)] = maps.dump();

    json cars = json::parse(files[std::string(GameData::kCarsFile)]);
    cars["cars"][3]["level"] = {"Glacier"};
    files[std::string(GameData::kCarsFile)] = cars.dump();

    json build = json::parse(files[std::string(GameData::kBuildFile)]);
    build["leaderboards"]["Glacier"] = "vrellix.lb.glacier";
    files[std::string(GameData::kBuildFile)] = build.dump();
    return files;
}

class AddedMap : public ::testing::Test {
protected:
    void TearDown() override {
        ForgetAddedLevels();
        GameData::Load();
    }
};

TEST_F(AddedMap, IsBuiltFromItsDataAndRaced) {
    const Levels glacier = AddLevel("Glacier");
    EXPECT_EQ(static_cast<int>(glacier), 14);
    const std::map<std::string, std::string> files = WithGlacier();
    GameData data;
    const auto error = GameData::Parse(
        [&](std::string_view path) -> std::optional<std::string> {
            auto it = files.find(std::string(path));
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        },
        data);
    ASSERT_EQ(error, std::nullopt) << *error;
    // The map's rules and its class say the road winds and lays no wall taps, whatever its name.
    EXPECT_TRUE(data.Map(glacier).traits.windingRoad);
    EXPECT_EQ(data.build.LeaderboardFor("Glacier"), "vrellix.lb.glacier");
    const MapLook look = data.Map(glacier).look;
    GameData::Install(std::move(data));

    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    MakeRegularPlayer();
    PlayerPrefs::SetInt("Current Car", 3);
    h.Load("Glacier");
    EXPECT_EQ(h.sceneName(), "Glacier");
    ASSERT_NE(TrackSpawner::instance, nullptr);
    EXPECT_NE(dynamic_cast<SpawnManagerTouge*>(TrackSpawner::instance), nullptr);
    EXPECT_FLOAT_EQ(RenderSettings::fogColor.b, look.fog.b);
    AutoPilot::Attach();
    ASSERT_TRUE(h.StepUntil(CarIsRacing, 300));
    // The car's templates are dressed in the new map's look.
    const auto* road = TrackSpawner::instance->roads.at(0)
                           .road->transform()
                           .Find("Dressing")
                           ->Find("Road")
                           ->gameObject()
                           .GetComponent<MeshRenderer>();
    EXPECT_EQ(road->material, TrackBuilder::MaterialsOf(glacier).road);

    long steps = 0;
    while (CarIsRacing() && steps < 1500) {
        h.Step();
        if (Time::timeScale > 0) ++steps;
    }
    // Half a minute on a winding road the driver has never seen named.
    EXPECT_GE(steps, 1500) << "crashed after " << static_cast<double>(steps) * 0.02 << " s";
    EXPECT_EQ(AutoPilot::instance->lineMisses, 0);
    EXPECT_GT(TrackSpawner::instance->RoadTravel(), 1000);
    Destroy(AutoPilot::instance->gameObject());
    h.Step();
}

}  // namespace
}  // namespace vx::test
