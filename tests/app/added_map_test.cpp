// A map the game does not ship, added the way a new map is: its settings and look in the map data, its
// leaderboard, a car that races it, its title in the language files and its name in the list of maps. The race
// scene is built from that alone, shows the map's title, and the demo driver races it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
#include "engine/ui/Text.h"
#include "scenes/TrackBuilder.h"
#include "services/GameData.h"
#include "services/Levels.h"
#include "services/Locale.h"
#include "services/LocaleKeys.h"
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

// The shipped English file with one line put in (a new map's title) and one taken out, if any.
std::string EnglishWith(std::string_view added, std::string_view dropped = {}) {
    const std::string shipped = Resources::LoadText("localization/English.txt").value_or("");
    std::string out;
    std::size_t start = 0;
    while (start < shipped.size()) {
        std::size_t end = shipped.find('\n', start);
        end = end == std::string::npos ? shipped.size() : end + 1;
        const std::string_view line = std::string_view(shipped).substr(start, end - start);
        if (dropped.empty() || !line.starts_with(std::string(dropped) + "=")) out += line;
        start = end;
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out + std::string(added) + "\n";
}

class AddedMap : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "localization");
        saved = Resources::Roots();
    }
    void TearDown() override {
        Resources::SetRoots(saved);
        Locale::Reset();
        std::filesystem::remove_all(dir);
        ForgetAddedLevels();
        GameData::Load();
    }
    // The English file is `text`, found before the shipped one, and English is the language.
    void UseEnglish(std::string_view text) {
        std::ofstream(dir / "localization" / "English.txt", std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        std::vector<std::filesystem::path> roots{dir};
        roots.insert(roots.end(), saved.begin(), saved.end());
        Resources::SetRoots(roots);
        Locale::Reset();
        Locale::SetCurrentLanguage("English");
        Locale::currentLanguageHasBeenSet = true;
    }

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vx_added_map_" + std::to_string(::getpid()));
    std::vector<std::filesystem::path> saved;
};

// The language-file check asks the list of maps for the titles: the added map's line is one of the game's keys
// while the map is listed, a listed map's missing title is a fault, and the line of a map no longer listed is a
// key nothing uses.
TEST_F(AddedMap, ItsTitleIsAKeyOfTheGameWhileItIsListed) {
    AddLevel("Glacier");
    ASSERT_TRUE(MapTitleKey("Glacier"));
    EXPECT_EQ(MapTitleKey("Glacier")->value(), "mapGlacier");
    EXPECT_EQ(MapTitleKey("City")->value(), "mapCity");
    EXPECT_FALSE(MapTitleKey("Glaci"));
    EXPECT_FALSE(MapTitleKey("MainMenu")) << "a menu scene has no title key";
    struct Case {
        const char* what;
        std::string file;
        bool listed;
        std::vector<std::string> unknown, missing;
    } cases[] = {
        {"the added map's line", EnglishWith("mapGlacier=GLACIER"), true, {}, {}},
        {"the shipped file", EnglishWith(""), true, {}, {"mapGlacier"}},
        {"a shipped map's title taken out", EnglishWith("mapGlacier=GLACIER", "mapTouge"), true, {}, {"mapTouge"}},
        {"its line, the map forgotten", EnglishWith("mapGlacier=GLACIER"), false, {"mapGlacier"}, {}},
        {"a map title for one number", EnglishWith("mapGlacier.1=ONE GLACIER"), true, {}, {"mapGlacier"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.listed)
            AddLevel("Glacier");
        else
            ForgetAddedLevels();
        const Locale::KeyCheck check = Locale::CheckKeys(Locale::Parse(c.file));
        EXPECT_EQ(check.unknown, c.unknown);
        EXPECT_EQ(check.missing, c.missing);
    }
}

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
    UseEnglish(EnglishWith("mapGlacier=GLACIER"));
    h.Load("Glacier");
    EXPECT_EQ(h.sceneName(), "Glacier");
    // The start card names the map by its title, not by its scene name.
    EXPECT_EQ(h.Find("MapTitle").GetComponent<Text>()->text(), "GLACIER");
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
