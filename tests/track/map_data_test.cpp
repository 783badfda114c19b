// The map rules as read from data/maps.json: the reference values with each map's differences merged over them,
// what the run and car controllers derive from them, and the messages a broken rule gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "services/GameData.h"
#include "services/MapTraits.h"

namespace vx {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::map<std::string, std::string> Shipped() {
    std::map<std::string, std::string> files;
    for (std::string_view path :
         {GameData::kCarsFile, GameData::kQuestsFile, GameData::kMapsFile, GameData::kBuildFile})
        files[std::string(path)] = Resources::LoadText(path).value_or("");
    return files;
}

std::optional<std::string> Parse(const std::map<std::string, std::string>& files, GameData& out) {
    return GameData::Parse(
        [&](std::string_view path) -> std::optional<std::string> {
            auto it = files.find(std::string(path));
            if (it == files.end()) return std::nullopt;
            return it->second;
        },
        out);
}

// The traits follow from the rules: winding roads by their spawners, no shield where obstacles are invisible,
// points for coins where the road has none; geese and the zombie tutorial where the rules say; the car speeds.
TEST(MapData, TraitsFollowFromTheRules) {
    const GameData& data = GameData::LoadDefault();
    for (Levels map : AllLevels()) {
        const MapTraits& t = data.Map(map).traits;
        SCOPED_TRACE(LevelName(map));
        EXPECT_EQ(t.level, map);
        EXPECT_EQ(t.windingRoad, map == Levels::Touge || map == Levels::Rally);
        EXPECT_EQ(t.noShield, map == Levels::Rally);
        EXPECT_EQ(t.pointsForCoins, map == Levels::Rally);
        EXPECT_EQ(t.gooseCackles, map == Levels::SkyRocks);
        EXPECT_EQ(t.zombieTutorial, map == Levels::Zombieland);
        const bool rally = map == Levels::Rally;
        const CarSpeeds touch = rally ? CarSpeeds{0.9f, 1.5f, 0.0006f, 0.3f} : CarSpeeds{0.5f, 1.1f, 0.0006f, 1.0f / 6};
        const CarSpeeds keys =
            rally ? CarSpeeds{0.7f, 2.0f, 0.0013f, 0.23333333f} : CarSpeeds{0.5f, 1.5f, 0.001f, 1.0f / 6};
        EXPECT_EQ(t.touchCar, touch);
        EXPECT_EQ(t.keyboardCar, keys);
        EXPECT_EQ(MapTraits::ForScene(LevelName(map)), t);
    }
    // A scene that is no map races the reference traits.
    EXPECT_EQ(MapTraits::ForScene("CarFixture"), MapTraits{});
}

// A per-map value replaces only that value; the rest stays the reference's.
TEST(MapData, PerMapRulesOverrideTheReference) {
    std::map<std::string, std::string> files = Shipped();
    nlohmann::json maps = nlohmann::json::parse(files[std::string(GameData::kMapsFile)]);
    maps["rules"]["magnetDivisor"] = 111;
    maps["maps"][0]["rules"]["bound"] = 12.5;
    files[std::string(GameData::kMapsFile)] = maps.dump();
    GameData data;
    ASSERT_EQ(Parse(files, data), std::nullopt);
    EXPECT_FLOAT_EQ(data.Map(Levels::City).track.bound, 12.5f);
    EXPECT_FLOAT_EQ(data.Map(Levels::Bridge).track.bound, 13);
    EXPECT_FLOAT_EQ(data.Map(Levels::City).track.magnetDivisor, 111);
    // Desert and Port set their own.
    EXPECT_FLOAT_EQ(data.Map(Levels::Desert).track.magnetDivisor, 150);
    EXPECT_FLOAT_EQ(data.Map(Levels::Formula1).track.magnetDivisor, 111);
}

struct Broken {
    const char* what;
    const char* patch;    // RFC 6902 patch of maps.json, or of cars.json when it starts with "cars:"
    const char* message;  // empty: the data is accepted
    const char* reason;
};

const Broken kBroken[] = {
    {"misspelt rule in a map", R"([{"op":"add","path":"/maps/3/rules/bonud","value":3}])",
     "data/maps.json: maps[3] \"Touge\" rules: field \"bonud\"", "not a known field"},
    {"broken reference value", R"([{"op":"replace","path":"/rules/coins","value":12}])",
     "data/maps.json: rules: field \"coins\"", "must be from 0 to 9"},
    {"map without its rules", R"([{"op":"remove","path":"/maps/0/rules"}])",
     "data/maps.json: maps[0] \"City\": field \"rules\"", "is missing"},
    {"turn that is no turn", R"([{"op":"replace","path":"/maps/12/rules/turnAtRecycle","value":[0, 90]}])",
     "data/maps.json: maps[12] \"Formula1\" rules: field \"turnAtRecycle\"", "\"none\" or three angles"},
    {"random written wrongly", R"([{"op":"replace","path":"/maps/12/rules/turnAtRecycle","value":[0, "x", 90]}])",
     "data/maps.json: maps[12] \"Formula1\" rules: field \"turnAtRecycle[1]\"", "must be a number"},
    {"wall-tap segment outside the ring", R"([{"op":"replace","path":"/rules/wallTapPairs","value":[[3, 13]]}])",
     "data/maps.json: rules: field \"wallTapPairs[0][1]\"", "must be from 0 to 12"},
    {"placement side that is not 0 or 1",
     R"([{"op":"replace","path":"/maps/1/rules/besideLeftWall","value":[2, 1, 13, -3]}])",
     "data/maps.json: maps[1] \"Bridge\" rules: field \"besideLeftWall[0]\"", "must be from 0 to 1"},
    {"cap below the start speed", R"([{"op":"replace","path":"/maps/7/rules/touchCar/maxSpeed","value":0.5}])",
     "data/maps.json: maps[7] \"Rally\" rules touchCar: field \"maxSpeed\"", "below the starting \"carSpeed\" 0.9"},
    // The cars' templates against the rules of their maps.
    {"Port taking pairs of three templates", R"(cars:[{"op":"remove","path":"/cars/7/obstacles/3"}])",
     "data/cars.json: cars[7] \"Marlin\": field \"obstacles\"",
     "at least 4 templates (has 3) on Port, which uses templates 0 to 3 in 2s"},
    {"base spawner for a car with one segment template",
     R"([{"op":"replace","path":"/maps/5/spawner","value":"SpawnManager"}])",
     "data/cars.json: cars[6] \"Hearse\": field \"roads\"",
     "at least 2 templates (has 1) on Zombieland, which carries the base spawner"},
    // AuBeach wraps to template 0 after the last one, so a single template will do (no message).
    {"AuBeach with one template", R"(cars:[{"op":"replace","path":"/cars/5/obstacles","value":["AuBeach/Obstacle0"]}])",
     "", ""},
};

TEST(MapData, BrokenRulesNameTheFileEntryAndField) {
    const std::map<std::string, std::string> shipped = Shipped();
    for (const Broken& c : kBroken) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> files = shipped;
        std::string_view patch = c.patch;
        std::string file(GameData::kMapsFile);
        if (patch.substr(0, 5) == "cars:") {
            file = GameData::kCarsFile;
            patch.remove_prefix(5);
        }
        files[file] = nlohmann::json::parse(files[file]).patch(nlohmann::json::parse(patch)).dump(2);
        GameData data;
        const std::optional<std::string> error = Parse(files, data);
        if (std::string_view(c.message).empty()) {
            EXPECT_EQ(error, std::nullopt);
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, StartsWith(c.message));
        EXPECT_THAT(*error, HasSubstr(c.reason));
    }
}

}  // namespace
}  // namespace vx
