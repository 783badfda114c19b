#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Resources.h"
#include "services/GameData.h"
#include "services/TemplateName.h"

namespace vx {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::array<std::string_view, 4> kFiles = {GameData::kCarsFile, GameData::kQuestsFile, GameData::kMapsFile,
                                                GameData::kBuildFile};

// The shipped data files, as text.
std::map<std::string, std::string> ShippedFiles() {
    std::map<std::string, std::string> files;
    for (std::string_view path : kFiles) {
        std::optional<std::string> text = Resources::LoadText(path);
        EXPECT_TRUE(text) << path;
        files[std::string(path)] = text.value_or("");
    }
    return files;
}

std::optional<std::string> ParseFiles(const std::map<std::string, std::string>& files, GameData& out) {
    return GameData::Parse(
        [&](std::string_view path) -> std::optional<std::string> {
            auto it = files.find(std::string(path));
            if (it == files.end()) return std::nullopt;
            return it->second;
        },
        out);
}

TEST(GameData, ShippedDataLoads) {
    ASSERT_EQ(GameData::Load(), std::nullopt);
    ASSERT_TRUE(GameData::IsLoaded());
    EXPECT_GE(GameData::Get().cars.size(), 20u);
}

TEST(GameData, CatalogueIsWorthPlaying) {
    const GameData& data = GameData::LoadDefault();
    const CarGroups& g = data.groups;
    EXPECT_LT(0, g.commonCount);
    EXPECT_LT(g.commonCount, g.rareCount);
    EXPECT_LT(g.rareCount, g.epicCount);
    EXPECT_EQ(g.epicCount, static_cast<int>(data.cars.size()));

    // Every map is raced by some car; every Zombieland car runs into zombies.
    std::set<Levels> raced;
    for (const LevelSettings& car : data.cars) {
        raced.insert(car.level.begin(), car.level.end());
        for (Levels map : car.level) {
            if (map == Levels::Zombieland) {
                ASSERT_FALSE(car.obstacles.empty());
                EXPECT_EQ(TemplateName::Parse(car.obstacles[0])->kind, TemplateName::Kind::Zombie) << car.carName;
            }
        }
    }
    EXPECT_EQ(raced.size(), static_cast<size_t>(LevelsCount()));

    // Each band offers the roulette something to draw besides the cars reserved for advertisements.
    EXPECT_GT(g.commonCount - 1 - g.adsCarCount[0], 0);
    EXPECT_GT(g.rareCount - g.commonCount - g.adsCarCount[1], 0);
    EXPECT_GT(g.epicCount - g.rareCount - g.adsCarCount[2], 0);
    EXPECT_FALSE(data.cars[0].adsPurchase);

    // Every name the builders must provide follows the scheme.
    for (const std::string& name : data.TemplateNames()) EXPECT_TRUE(TemplateName::Parse(name)) << name;
}

TEST(GameData, QuestListUsesEveryKind) {
    const GameData& data = GameData::LoadDefault();
    EXPECT_GE(data.quests.size(), 15u);
    std::set<QuestInfo::Type> types;
    std::set<QuestDuration> durations;
    std::set<QuestText> texts;
    std::set<std::string> identities;
    for (const QuestInfo& q : data.quests) {
        types.insert(q.type);
        durations.insert(q.questDuration);
        texts.insert(q.questText);
        identities.insert(q.Identity());
        EXPECT_GT(q.reward, 0);
        EXPECT_GT(q.targetAmount, 0);
    }
    EXPECT_EQ(types.size(), 5u);
    EXPECT_EQ(durations.size(), 2u);
    EXPECT_EQ(texts.size(), static_cast<size_t>(kQuestTextCount));
    EXPECT_EQ(identities.size(), data.quests.size());
    EXPECT_EQ(data.quests[0].Identity(), data.quests[0].name + " (QuestInfo)");
}

TEST(GameData, BuildSettingsLookUpLeaderboardsByScene) {
    const GameData& data = GameData::LoadDefault();
    ASSERT_TRUE(data.build.LeaderboardFor("Rally"));
    EXPECT_EQ(*data.build.LeaderboardFor("Rally"), data.build.leaderboards[static_cast<int>(Levels::Rally)]);
    EXPECT_FALSE(data.build.LeaderboardFor("MainMenu"));
    EXPECT_FALSE(data.build.LeaderboardFor("rally"));
    EXPECT_EQ(data.Map(Levels::Zombieland).level, Levels::Zombieland);
}

// One broken file per case, made from the shipped data by a JSON patch (or by replacing or removing the
// file), and the start of the message it must give: the file, the entry and the field.
struct Broken {
    const char* what;
    std::string_view file;
    const char* patch;  // RFC 6902 patch; "MISSING" removes the file; "TEXT:..." replaces its text
    const char* message;
    const char* reason;
};

const Broken kBroken[] = {
    {"missing catalogue", GameData::kCarsFile, "MISSING", "data/cars.json: the file is missing", ""},
    {"missing build settings", GameData::kBuildFile, "MISSING", "data/build.json: the file is missing", ""},
    {"malformed quests", GameData::kQuestsFile, "TEXT:{\"quests\": [", "data/quests.json: malformed JSON",
     "parse error"},
    {"not an object", GameData::kMapsFile, "TEXT:[1, 2]", "data/maps.json: the file must hold a JSON object", ""},

    // Cars.
    {"two maps", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/1/level","value":["City","Bridge"]}])",
     "data/cars.json: cars[1] \"Pebble\": field \"level\"", "lists 2 maps"},
    {"no map", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/0/level","value":[]}])",
     "data/cars.json: cars[0] \"Sparrow\": field \"level\"", "is empty"},
    {"unknown map", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/0/level","value":["Moon"]}])",
     "data/cars.json: cars[0] \"Sparrow\": field \"level[0]\"", "not a map"},
    {"misspelt field", GameData::kCarsFile, R"([{"op":"add","path":"/cars/0/hasSheild","value":true}])",
     "data/cars.json: cars[0] \"Sparrow\": field \"hasSheild\"", "not a known field"},
    {"wrong type", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/3/has360","value":"yes"}])",
     "data/cars.json: cars[3] \"Drifter\": field \"has360\"", "must be true or false"},
    {"missing field", GameData::kCarsFile, R"([{"op":"remove","path":"/cars/2/engineType"}])",
     "data/cars.json: cars[2] \"Mule\": field \"engineType\"", "is missing"},
    {"unknown engine", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/2/engineType","value":"V12"}])",
     "data/cars.json: cars[2] \"Mule\": field \"engineType\"", "\"L4\", \"L6\" or \"V8\""},
    {"template of the wrong kind", GameData::kCarsFile,
     R"([{"op":"replace","path":"/cars/0/turn360","value":"City/Shield"}])",
     "data/cars.json: cars[0] \"Sparrow\": field \"turn360\"", "must be a template name"},
    {"pillars missing for gymkhana", GameData::kCarsFile,
     R"([{"op":"replace","path":"/cars/0/pillarLeft","value":""}])",
     "data/cars.json: cars[0] \"Sparrow\": field \"pillarLeft\"", "needs the template"},
    {"car template not its own", GameData::kCarsFile,
     R"([{"op":"replace","path":"/cars/1/carTemplate","value":"Car/Sparrow"}])",
     "data/cars.json: cars[1] \"Pebble\": field \"carTemplate\"", "must be \"Car/Pebble\""},
    {"two cars with one name", GameData::kCarsFile,
     R"([{"op":"replace","path":"/cars/1/carName","value":"Sparrow"},
         {"op":"replace","path":"/cars/1/carTemplate","value":"Car/Sparrow"},
         {"op":"replace","path":"/cars/1/fadePanel","value":"Fade/Sparrow"},
         {"op":"replace","path":"/cars/1/carSprite","value":"Icon/Sparrow"}])",
     "data/cars.json: cars[1] \"Sparrow\": field \"carName\"", "earlier car"},
    {"Bridge with one road", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/9/roads","value":["City/Road0"]}])",
     "data/cars.json: cars[9] \"Cobble\": field \"roads\"",
     "at least 2 templates (has 1) on Bridge, which races template 1"},
    {"Farmland with two obstacles", GameData::kCarsFile, R"([{"op":"remove","path":"/cars/1/obstacles/2"}])",
     "data/cars.json: cars[1] \"Pebble\": field \"obstacles\"", "1 or at least 3 templates (has 2)"},
    {"Desert with five obstacles", GameData::kCarsFile, R"([{"op":"remove","path":"/cars/4/obstacles/5"}])",
     "data/cars.json: cars[4] \"Scarab\": field \"obstacles\"", "at least 6 templates (has 5)"},
    {"Port with three obstacles", GameData::kCarsFile, R"([{"op":"remove","path":"/cars/7/obstacles/3"}])",
     "data/cars.json: cars[7] \"Marlin\": field \"obstacles\"", "at least 4 templates (has 3)"},
    {"Zombieland without zombies", GameData::kCarsFile,
     R"([{"op":"replace","path":"/cars/6/obstacles","value":["Zombieland/Obstacle0"]}])",
     "data/cars.json: cars[6] \"Hearse\": field \"obstacles\"", "Zombie<n>\" template on Zombieland"},
    {"collect car with six obstacles", GameData::kCarsFile, R"([{"op":"remove","path":"/cars/17/obstacles/6"}])",
     "data/cars.json: cars[17] \"Reaper\": field \"obstacles\"", "at least 7 templates (has 6)"},
    {"collect car avoiding a zombie", GameData::kCarsFile,
     R"([{"op":"replace","path":"/cars/17/obstacles/4","value":"Zombieland/Zombie0"}])",
     "data/cars.json: cars[17] \"Reaper\": field \"obstacles[4]\"", "templates 3 to 6 are avoided"},
    {"car without a look", GameData::kCarsFile, R"([{"op":"remove","path":"/cars/5/look"}])",
     "data/cars.json: cars[5] \"Gull\": field \"look\"", "is missing"},
    {"unknown car body", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/5/look/body","value":"Tank"}])",
     "data/cars.json: cars[5] \"Gull\" look: field \"body\"", "not a car body"},
    {"unknown car detail", GameData::kCarsFile, R"([{"op":"add","path":"/cars/5/look/details/-","value":"Jetpack"}])",
     "data/cars.json: cars[5] \"Gull\" look: field \"details[1]\"", "not a car detail"},
    {"cabin behind the tail", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/0/look/cabinBack","value":2.5}])",
     "data/cars.json: cars[0] \"Sparrow\" look: field \"cabinBack\"", "must be from"},

    // Group bounds and watch-ad marks.
    {"epic end short of the catalogue", GameData::kCarsFile,
     R"([{"op":"replace","path":"/groups/epicCount","value":23}])", "data/cars.json: groups: field \"epicCount\"",
     "must be the catalogue's length 24"},
    {"empty rare band", GameData::kCarsFile, R"([{"op":"replace","path":"/groups/rareCount","value":12}])",
     "data/cars.json: groups: field \"rareCount\"", "is 12, must be from 13 to 24"},
    {"reserved car not marked", GameData::kCarsFile,
     R"([{"op":"replace","path":"/cars/11/adsPurchase","value":false}])",
     "data/cars.json: cars[11] \"Bandit\": field \"adsPurchase\"", "must be true"},
    {"marked car not reserved", GameData::kCarsFile,
     R"([{"op":"replace","path":"/cars/20/adsPurchase","value":true},
         {"op":"replace","path":"/cars/20/adsPurchaseTarget","value":3}])",
     "data/cars.json: cars[20] \"Falcon\": field \"adsPurchase\"", "must be false"},
    {"ad target missing", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/11/adsPurchaseTarget","value":0}])",
     "data/cars.json: cars[11] \"Bandit\": field \"adsPurchaseTarget\"", "at least 1"},
    {"too many reserved", GameData::kCarsFile, R"([{"op":"replace","path":"/groups/adsCarCount","value":[12,1,1]}])",
     "data/cars.json: groups: field \"adsCarCount[0]\"", "must be from 0 to 11"},

    // Quests.
    {"carRefers one short", GameData::kQuestsFile, R"([{"op":"remove","path":"/quests/3/carRefers/0"}])",
     "data/quests.json: quests[3] \"Quest04\": field \"carRefers\"", "holds 23 elements, must hold one per car (24)"},
    {"too few quests for the introduction", GameData::kQuestsFile,
     R"([{"op":"replace","path":"/quests/1/carRefers/13","value":false},
         {"op":"replace","path":"/quests/3/carRefers/13","value":false},
         {"op":"replace","path":"/quests/5/carRefers/13","value":false}])",
     "data/quests.json: car 13 \"Mantis\": field \"carRefers\"", "only 8 quests refer to this car"},
    {"ball quest for a car without pillars", GameData::kQuestsFile,
     R"([{"op":"replace","path":"/quests/4/carRefers/12","value":true}])",
     "data/quests.json: quests[4] \"Quest05\": field \"carRefers[12]\"", "gymkhana pillars"},
    {"wall-tap quest on a winding road", GameData::kQuestsFile,
     R"([{"op":"replace","path":"/quests/2/carRefers/3","value":true}])",
     "data/quests.json: quests[2] \"Quest03\": field \"carRefers[3]\"", "none of its maps has wall-tap segments"},
    {"text that counts something else", GameData::kQuestsFile,
     R"([{"op":"replace","path":"/quests/0/questText","value":"Hit_AAA_balls"}])",
     "data/quests.json: quests[0] \"Quest01\": field \"questText\"", "describes a Ball quest, not a Turn360 one"},
    {"one ad that is two", GameData::kQuestsFile, R"([{"op":"replace","path":"/quests/3/targetAmount","value":2}])",
     "data/quests.json: quests[3] \"Quest04\": field \"targetAmount\"", "promises one ad"},
    {"two quests with one name", GameData::kQuestsFile,
     R"([{"op":"replace","path":"/quests/5/name","value":"Quest01"}])",
     "data/quests.json: quests[5] \"Quest01\": field \"name\"", "earlier quest"},
    {"unknown duration", GameData::kQuestsFile, R"([{"op":"replace","path":"/quests/5/questDuration","value":"Ever"}])",
     "data/quests.json: quests[5] \"Quest06\": field \"questDuration\"", "\"OneRun\" or \"Sum\""},
    {"no reward", GameData::kQuestsFile, R"([{"op":"replace","path":"/quests/5/reward","value":0}])",
     "data/quests.json: quests[5] \"Quest06\": field \"reward\"", "is 0, must be from 1"},

    // Maps.
    {"a map short", GameData::kMapsFile, R"([{"op":"remove","path":"/maps/13"}])",
     "data/maps.json: top level: field \"maps\"", "holds no map \"SkyRocks\""},
    {"a map twice", GameData::kMapsFile, R"([{"op":"copy","from":"/maps/0","path":"/maps/-"}])",
     "data/maps.json: maps[14]: field \"name\"", "which an earlier map already has"},
    {"a map that is not listed", GameData::kMapsFile, R"([{"op":"replace","path":"/maps/1/name","value":"Moon"}])",
     "data/maps.json: maps[1]: field \"name\"", "is \"Moon\", which is not a map"},
    {"coin chance above every roll", GameData::kMapsFile,
     R"([{"op":"replace","path":"/maps/2/coinChance","value":150}])",
     "data/maps.json: maps[2] \"Farmland\": field \"coinChance\"", "must be from 0 to 101"},
    {"starting counter past its delay", GameData::kMapsFile,
     R"([{"op":"replace","path":"/maps/0/currentBallDelay","value":5}])",
     "data/maps.json: maps[0] \"City\": field \"currentBallDelay\"", "must be from 0 to 1"},
    {"no tune", GameData::kMapsFile, R"([{"op":"replace","path":"/maps/4/levelSounds","value":[]}])",
     "data/maps.json: maps[4] \"Wardesert\": field \"levelSounds\"", "is empty"},
    {"bad colour", GameData::kMapsFile, R"([{"op":"replace","path":"/maps/0/look/sky","value":"blue"}])",
     "data/maps.json: maps[0] \"City\" look: field \"sky\"", "#rrggbb"},
    {"unknown prop", GameData::kMapsFile, R"([{"op":"add","path":"/maps/0/look/propKinds/-","value":"Ufo"}])",
     "data/maps.json: maps[0] \"City\" look: field \"propKinds[4]\"", "not a prop kind"},
    {"unknown road surface", GameData::kMapsFile, R"([{"op":"replace","path":"/maps/3/look/surface","value":"Lava"}])",
     "data/maps.json: maps[3] \"Touge\" look: field \"surface\"", "not a road surface"},
    {"unknown ground", GameData::kMapsFile,
     R"([{"op":"replace","path":"/maps/1/look/left/ground","value":"Moonrock"}])",
     "data/maps.json: maps[1] \"Bridge\" look left: field \"ground\"", "not a kind of ground"},
    {"map without obstacle models", GameData::kMapsFile,
     R"([{"op":"replace","path":"/maps/6/look/obstacleKinds","value":[]}])",
     "data/maps.json: maps[6] \"Desert\" look: field \"obstacleKinds\"", "is empty"},
    {"sun below the horizon", GameData::kMapsFile,
     R"([{"op":"replace","path":"/maps/5/look/light/height","value":-5}])",
     "data/maps.json: maps[5] \"Zombieland\" look light: field \"height\"", "must be from 1"},
    // The quests ask what each map's spawner class places and what its rules lay, not the map's name.
    {"rules without wall-tap pairs", GameData::kMapsFile,
     R"([{"op":"add","path":"/maps/0/rules/wallTapPairs","value":[]}])",
     "data/quests.json: quests[2] \"Quest03\": field \"carRefers[0]\"", "none of its maps has wall-tap segments"},
    {"a map of no class of its own on a winding class", GameData::kMapsFile,
     R"([{"op":"replace","path":"/maps/5/spawner","value":"SpawnManagerRally"}])",
     "data/quests.json: quests[0] \"Quest01\": field \"carRefers[6]\"", "places a 360 pick-up"},
    {"foreign spawner", GameData::kMapsFile,
     R"([{"op":"replace","path":"/maps/0/spawner","value":"SpawnManagerRally"}])",
     "data/maps.json: maps[0] \"City\": field \"spawner\"", "not a spawner this map can carry"},

    // Build settings.
    {"plain http probe", GameData::kBuildFile,
     R"([{"op":"replace","path":"/probeAddress","value":"http://127.0.0.1"}])",
     "data/build.json: top level: field \"probeAddress\"", "must be an https address"},
    {"address with a space", GameData::kBuildFile,
     R"([{"op":"replace","path":"/privacyPolicy","value":"https://vrellix.example/a b"}])",
     "data/build.json: top level: field \"privacyPolicy\"", "must be an https address"},
    {"short ad game id", GameData::kBuildFile, R"([{"op":"replace","path":"/adsGameId","value":"12345"}])",
     "data/build.json: top level: field \"adsGameId\"", "seven decimal digits"},
    {"map without leaderboard", GameData::kBuildFile, R"([{"op":"remove","path":"/leaderboards/Rally"}])",
     "data/build.json: leaderboards: field \"Rally\"", "is missing"},
    {"two maps on one leaderboard", GameData::kBuildFile,
     R"([{"op":"replace","path":"/leaderboards/Bridge","value":"vrellix.lb.city"}])",
     "data/build.json: leaderboards: field \"Bridge\"", "another map already uses"},
    {"leaderboard of no map", GameData::kBuildFile, R"([{"op":"add","path":"/leaderboards/Moon","value":"x"}])",
     "data/build.json: leaderboards: field \"Moon\"", "is not a map"},
};

TEST(GameData, BrokenFilesNameTheFileEntryAndField) {
    const std::map<std::string, std::string> shipped = ShippedFiles();
    {
        GameData intact;
        ASSERT_EQ(ParseFiles(shipped, intact), std::nullopt);
    }
    for (const Broken& c : kBroken) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> files = shipped;
        const std::string file(c.file);
        const std::string_view patch = c.patch;
        if (patch == "MISSING") {
            files.erase(file);
        } else if (patch.substr(0, 5) == "TEXT:") {
            files[file] = std::string(patch.substr(5));
        } else {
            files[file] = nlohmann::json::parse(files[file]).patch(nlohmann::json::parse(patch)).dump(2);
        }
        GameData data;
        const std::optional<std::string> error = ParseFiles(files, data);
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, StartsWith(c.message));
        EXPECT_THAT(*error, HasSubstr(c.reason));
    }
}

}  // namespace
}  // namespace vx
