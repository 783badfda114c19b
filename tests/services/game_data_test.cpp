/*
 * Checks the game's data parser from both sides: the four shipped JSON files must load and satisfy
 * the rules the game relies on, and damaged copies must be refused with a message that says where
 * the damage is. The failure tests share one path: read the shipped texts into a map, change one
 * text in a fresh copy, hand the map to the parser through a lookup callback, then compare the
 * returned error. An empty result from the parser means success. The damage is addressed by index
 * and name, such as car 17 "Reaper", so reordering or resizing the shipped lists means updating
 * the expectations here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "services/GameData.h"
#include "services/TemplateName.h"

namespace vx {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// ShippedFiles reads exactly these paths. A data file left out of this list would be absent from
// the map, and ParseFiles would then report it to the parser as missing.
const std::array<std::string_view, 4> kFiles = {GameData::kCarsFile, GameData::kQuestsFile, GameData::kMapsFile,
                                                GameData::kBuildFile};

// The shipped data files, as text.
std::map<std::string, std::string> ShippedFiles() {
    // Keyed by path, because the parser asks for its files by path and the tests change one text
    // by the same key.
    std::map<std::string, std::string> files;
    for (std::string_view path : kFiles) {
        // The check below is an EXPECT because a fatal ASSERT can only be used in a function that
        // returns void, and this one returns the map.
        std::optional<std::string> text = Resources::LoadText(path);
        EXPECT_TRUE(text) << path;
        // A file that cannot be loaded still gets a key, with empty text. It therefore goes on to
        // the parser as a file without content, not as a missing one, after the failure has been
        // recorded.
        files[std::string(path)] = text.value_or("");
    }
    return files;
}

// Runs the parser on texts held in memory, so a test can damage a file without touching the disk.
// The two optionals mean opposite things: an empty one from the callback says the file is missing,
// while an empty one returned from here says that parsing succeeded.
std::optional<std::string> ParseFiles(const std::map<std::string, std::string>& files, GameData& out) {
    // The callback captures the map by reference and returns a copy of the text, so the map is
    // never changed by parsing and can be reused.
    return GameData::Parse(
        [&](std::string_view path) -> std::optional<std::string> {
            // The map's default ordering offers no lookup by string_view, so the key has to be
            // turned into a string first.
            auto it = files.find(std::string(path));
            if (it == files.end()) return std::nullopt;
            return it->second;
        },
        out);
}

TEST(GameData, ShippedDataLoads) {
    // Load returns its error, so nullopt is the good outcome. Both checks are fatal so that Get is
    // reached only once the data is in place.
    ASSERT_EQ(GameData::Load(), std::nullopt);
    ASSERT_TRUE(GameData::IsLoaded());
    EXPECT_GE(GameData::Get().cars.size(), 20u);
}

TEST(GameData, CatalogueIsWorthPlaying) {
    const GameData& data = GameData::LoadDefault();
    // The three counts are running ends, not sizes. With commonCount 12 the common cars are 0 to
    // 11, the rare ones start at 12 and end before rareCount, and the epic ones end at the last
    // car. The strict comparisons below therefore also say that no band is empty.
    const CarGroups& g = data.groups;
    EXPECT_LT(0, g.commonCount);
    EXPECT_LT(g.commonCount, g.rareCount);
    EXPECT_LT(g.rareCount, g.epicCount);
    EXPECT_EQ(g.epicCount, static_cast<int>(data.cars.size()));

    // Every map is raced by some car; every Zombieland car runs into zombies.
    std::set<Levels> raced;
    for (const LevelSettings& car : data.cars) {
        // The set drops repeats, so however many cars share a map, it counts once in the size
        // check after the loop.
        raced.insert(car.level.begin(), car.level.end());
        for (Levels map : car.level) {
            if (map == Levels::Zombieland) {
                // Fatal, because the next line reads element 0, which an empty list does not have.
                ASSERT_FALSE(car.obstacles.empty());
                // Only the first obstacle template is looked at. The car's name is added to the
                // failure text because the loop gives no other clue to which car failed.
                EXPECT_EQ(TemplateName::Parse(car.obstacles[0])->kind, TemplateName::Kind::Zombie) << car.carName;
            }
        }
    }
    // The set holds distinct maps, so the sizes match only when no map is left without a car.
    EXPECT_EQ(raced.size(), static_cast<size_t>(LevelsCount()));

    // Each band offers the roulette something to draw besides the cars reserved for advertisements.
    EXPECT_GT(g.commonCount - 1 - g.adsCarCount[0], 0);
    // A band's width is its end minus the end of the band before it, and adsCarCount holds one
    // reserved count per band. The common band above loses one more place: with commonCount 12 and
    // 11 reserved cars it would come to 12 - 1 - 11 = 0 and fail.
    EXPECT_GT(g.rareCount - g.commonCount - g.adsCarCount[1], 0);
    EXPECT_GT(g.epicCount - g.rareCount - g.adsCarCount[2], 0);
    // The very first car must be obtainable without advertisements, in line with the extra place
    // taken off the common band.
    EXPECT_FALSE(data.cars[0].adsPurchase);

    // Every name the builders must provide follows the scheme.
    for (const std::string& name : data.TemplateNames()) EXPECT_TRUE(TemplateName::Parse(name)) << name;
}

TEST(GameData, QuestListUsesEveryKind) {
    const GameData& data = GameData::LoadDefault();
    EXPECT_GE(data.quests.size(), 15u);
    // These sets collect the distinct values seen across all quests. Comparing their sizes with
    // the number of possible values afterwards shows whether some kind is never used.
    std::set<QuestInfo::Type> types;
    std::set<QuestDuration> durations;
    std::set<QuestText> texts;
    std::set<std::string> identities;
    for (const QuestInfo& q : data.quests) {
        types.insert(q.type);
        durations.insert(q.questDuration);
        texts.insert(q.questText);
        // Identity is collected to prove uniqueness: if two quests shared one, the set would end
        // up smaller than the quest list.
        identities.insert(q.Identity());
        EXPECT_GT(q.reward, 0);
        EXPECT_GT(q.targetAmount, 0);
    }
    // Adding a quest type or a duration means raising these literal counts, whereas the number of
    // texts follows kQuestTextCount by itself.
    EXPECT_EQ(types.size(), 5u);
    EXPECT_EQ(durations.size(), 2u);
    EXPECT_EQ(texts.size(), static_cast<size_t>(kQuestTextCount));
    EXPECT_EQ(identities.size(), data.quests.size());
    // Pins the exact form for one quest: the name "Quest01" gives "Quest01 (QuestInfo)". Since the
    // rest is a fixed suffix, uniqueness depends on the name.
    EXPECT_EQ(data.quests[0].Identity(), data.quests[0].name + " (QuestInfo)");
}

TEST(GameData, BuildSettingsLookUpLeaderboardsByScene) {
    const GameData& data = GameData::LoadDefault();
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(data.build.LeaderboardFor("Rally"));
    // The list of leaderboards is indexed by the numeric value of Levels, so looking up by scene
    // name and indexing by map must lead to the same entry.
    EXPECT_EQ(*data.build.LeaderboardFor("Rally"), data.build.leaderboards[static_cast<int>(Levels::Rally)]);
    // A scene that is not a map gives an empty result, not some default board.
    EXPECT_FALSE(data.build.LeaderboardFor("MainMenu"));
    // The lookup is case-sensitive: "Rally" is found and "rally" is not.
    EXPECT_FALSE(data.build.LeaderboardFor("rally"));
    // Asks the returned entry for its own level, which would expose a lookup that hands back a
    // neighbouring map.
    EXPECT_EQ(data.Map(Levels::Zombieland).level, Levels::Zombieland);
}

// One broken file per case, made from the shipped data by a JSON patch (or by replacing or removing the
// file), and the start of the message it must give: the file, the entry and the field.
struct Broken {
    // Label put on failures by SCOPED_TRACE; it has no influence on the parse.
    const char* what;
    // The file that gets damaged, which need not be the one the message names. Quests are checked
    // against cars and maps, so emptying a map's wall-tap pairs in maps.json is reported against
    // data/quests.json.
    std::string_view file;
    const char* patch;  // RFC 6902 patch; "MISSING" removes the file; "TEXT:..." replaces its text
    // Must match from the first character of the error. It may stop early, as in "car riding too
    // high", which ends at cars[2] and leaves the field to the reason.
    const char* message;
    // May occur anywhere in the error, so it can name the rule that was broken without repeating
    // the text in between.
    const char* reason;
};

// Patch paths count from 0 and rely on the shipped sizes: removing /cars/17/obstacles/6 takes the
// seventh template away and leaves six, one below the minimum of 7. A patch must break only the
// rule under test, since a single message comes back. That is why the case of two cars with one
// name also renames the template, fade panel and icon: otherwise the mismatch between the car's
// name and its own template could be reported in place of the duplicate.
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

    {"car riding too high", GameData::kCarsFile, R"([{"op":"replace","path":"/cars/2/look/ride","value":5}])",
     "data/cars.json: cars[2]", "field \"ride\": is 5, must be from 0.15 to 0.7"},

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
     "data/maps.json: maps[0] \"City\": field \"currentBallDelay\"", "is 5, above \"ballDelay\" (1)"},
    {"segments recycled at once", GameData::kMapsFile, R"([{"op":"replace","path":"/rules/recycleAfter","value":0}])",
     "data/maps.json: rules: field \"wallTapLoseAfter\"", "is 170, above \"recycleAfter\" (0), which bounds it"},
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
    // Read once and kept const; the cases work on copies of it.
    const std::map<std::string, std::string> shipped = ShippedFiles();
    {
        GameData intact;
        // Baseline: the undamaged files must parse. Without this, an error already present in the
        // shipped data could be mistaken for the effect of a patch.
        ASSERT_EQ(ParseFiles(shipped, intact), std::nullopt);
    }
    for (const Broken& c : kBroken) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that the damage of one never carries over into the next.
        std::map<std::string, std::string> files = shipped;
        const std::string file(c.file);
        // Viewing the literal as a string_view makes the comparison below compare characters;
        // comparing two char pointers would compare addresses.
        const std::string_view patch = c.patch;
        if (patch == "MISSING") {
            // With the key gone, the callback in ParseFiles returns nullopt, which is how the
            // parser learns that a file is missing.
            files.erase(file);
        } else if (patch.substr(0, 5) == "TEXT:") {
            // Drops the five characters of the "TEXT:" mark, so "TEXT:[1, 2]" becomes "[1, 2]".
            // The text is passed on without being parsed here, which is what allows malformed
            // JSON.
            files[file] = std::string(patch.substr(5));
        } else {
            // Applying a patch throws when it replaces or removes something that does not exist. A
            // case whose index no longer fits the shipped data therefore ends the test with an
            // error instead of quietly testing an undamaged file.
            files[file] = nlohmann::json::parse(files[file]).patch(nlohmann::json::parse(patch)).dump(2);
        }
        GameData data;
        const std::optional<std::string> error = ParseFiles(files, data);
        // Fatal, because the error is dereferenced below. It also ends the loop, so the cases
        // after an accepted broken file are not run.
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, StartsWith(c.message));
        EXPECT_THAT(*error, HasSubstr(c.reason));
    }
}

// Every list and string of the data files is bounded, whichever field holds it: a file with thousands of entries
// is refused before the builders make anything of them.
TEST(GameData, ListsAndStringsBeyondTheirLimitsAreRefused) {
    using nlohmann::json;
    const std::map<std::string, std::string> shipped = ShippedFiles();
    // One byte over the limit: with the limit of 1024 bytes this string has 1025, the smallest
    // length that must be refused.
    const std::string longText(GameData::kMaxStringBytes + 1, 'x');
    // Builds a new array holding n copies of the value. The copies are complete before the
    // assignment happens, so a case can replace a list with repeats of that list's own first
    // element.
    const auto repeat = [](const json& value, std::size_t n) { return json(std::vector<json>(n, value)); };
    struct Case {
        const char* what;
        std::string_view file;
        // Edits the parsed document in place. A function is used here because lists of thousands
        // of entries are easier to generate than to write out as a patch.
        std::function<void(json&)> change;
        const char* message;
        // A string that owns its text, unlike the message, because one reason is put together at
        // run time from a length.
        std::string reason;
    };
    const Case cases[] = {
        {"a thousand prop kinds", GameData::kMapsFile,
         [&](json& d) { d["maps"][0]["look"]["propKinds"] = repeat("Lamp", 1000); },
         "data/maps.json: maps[0] \"City\" look: field \"propKinds\"", "holds 1000 entries, more than the limit of 16"},
        {"ten thousand backdrops", GameData::kMapsFile,
         [&](json& d) { d["maps"][0]["look"]["backdrop"] = repeat("Skyline", 10000); }, "data/maps.json: maps[0]",
         "field \"look.backdrop\": holds more than 1024 entries, the limit"},
        {"a side crowded with props", GameData::kMapsFile,
         [&](json& d) { d["maps"][1]["look"]["left"]["props"] = repeat("Lamp", 17); },
         "data/maps.json: maps[1] \"Bridge\" look left: field \"props\"", "more than the limit of 16"},
        {"a car with many details", GameData::kCarsFile,
         [&](json& d) { d["cars"][1]["look"]["details"] = repeat("Antenna", 17); }, "data/cars.json: cars[1]",
         "more than the limit of 16"},
        {"a car with many roads", GameData::kCarsFile,
         [&](json& d) { d["cars"][0]["roads"] = repeat(d["cars"][0]["roads"][0], 33); }, "data/cars.json: cars[0]",
         "field \"roads\": holds 33 entries, more than the limit of 32"},
        {"too many cars", GameData::kCarsFile, [&](json& d) { d["cars"] = repeat(d["cars"][0], 257); },
         "data/cars.json: top level: field \"cars\"", "holds 257 entries, more than the limit of 256"},
        {"a car name that fills the screen", GameData::kCarsFile,
         [&](json& d) { d["cars"][0]["carName"] = std::string(65, 'N'); }, "data/cars.json: cars[0]",
         "field \"carName\": has 65 bytes, more than the limit of 64"},
        {"a quest name too long", GameData::kQuestsFile,
         [&](json& d) { d["quests"][0]["name"] = std::string(65, 'Q'); }, "data/quests.json: quests[0]",
         "field \"name\": has 65 bytes"},
        {"a setting far too long", GameData::kBuildFile, [&](json& d) { d["storePage"] = "https://" + longText; },
         "data/build.json: top level: field \"storePage\"",
         "holds a string of " + std::to_string(longText.size() + 8) + " bytes, more than the limit of 1024"},
        {"a field name far too long", GameData::kBuildFile, [&](json& d) { d[longText] = 1; },
         "data/build.json: top level", "holds a field name of 1025 bytes"},
        {"too many fields", GameData::kBuildFile,
         [&](json& d) {
             // The names must differ, since an object keeps one value per name. 300 new ones
             // exceed the limit of 256 whatever the object held before.
             for (int i = 0; i < 300; ++i) d["leaderboards"]["x" + std::to_string(i)] = "y";
         },
         "data/build.json: top level: field \"leaderboards\"", "holds more than 256 fields, the limit"},
        {"lists in lists", GameData::kQuestsFile,
         [&](json& d) {
             json deep = 1;
             // Each pass wraps the previous value in another one-element list, giving 40 levels
             // around the number 1, well past the limit of 16. json::array states the wrapping
             // outright, because a plain braced initialiser with one element may be taken as a
             // copy.
             for (int i = 0; i < 40; ++i) deep = json::array({deep});
             d["quests"][0]["extra"] = deep;
         },
         "data/quests.json: quests[0]", "nests lists and objects more than 16 deep, the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> files = shipped;
        // Parsed anew from the copy, so the edit acts on shipped content and not on what an
        // earlier case left behind.
        json doc = json::parse(files[std::string(c.file)]);
        c.change(doc);
        files[std::string(c.file)] = doc.dump();
        GameData data;
        const std::optional<std::string> error = ParseFiles(files, data);
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, StartsWith(c.message));
        EXPECT_THAT(*error, HasSubstr(c.reason));
    }

    // A file beyond the size limit is refused as a whole, before it is parsed.
    std::map<std::string, std::string> files = shipped;
    // Trailing spaces are valid after a JSON document, so size is the only thing wrong with this
    // text. Adding as many bytes as the whole limit allows puts any non-empty file over it.
    files[std::string(GameData::kMapsFile)] += std::string(GameData::kMaxFileBytes, ' ');
    GameData data;
    // Compares the whole message, not just its start, because a file refused for its size has no
    // entry or field to name.
    EXPECT_EQ(ParseFiles(files, data), "data/maps.json: the file has more than 1048576 bytes, the limit");
}

// Values and field names from the files reach the message escaped: a NUL cannot cut it, an escape sequence cannot
// restyle the terminal, a newline cannot split it.
TEST(GameData, ControlCharactersInMessagesAreEscaped) {
    using nlohmann::json;
    const std::map<std::string, std::string> shipped = ShippedFiles();
    struct Case {
        const char* what;
        std::string_view file;
        // Works from text to text, not on a parsed document, because the last case puts a raw
        // escape byte in front of the file, which no JSON value could express.
        std::function<std::string(const std::string&)> change;
        const char* shown;
    };
    // Turns an edit of a parsed document into the text-to-text form the cases need. The inner
    // lambda captures f by value, since it outlives this call and a reference to the parameter
    // would dangle.
    const auto patched = [](std::function<void(json&)> f) {
        return [f](const std::string& text) {
            json doc = json::parse(text);
            f(doc);
            return doc.dump();
        };
    };
    // The expected texts contain visible backslashes: a NUL shows as \x00, an escape byte as \x1b
    // and a newline as \n. A backslash from the file is doubled, so it cannot be confused with one
    // of these escapes. The length 7 passed with "Van\0Bus" counts the NUL between the two words;
    // without it the string would end after "Van".
    const Case cases[] = {
        {"NUL in a car's body", GameData::kCarsFile,
         patched([](json& d) { d["cars"][0]["look"]["body"] = std::string("Van\0Bus", 7); }), "\"Van\\x00Bus\""},
        {"escape sequence in a tune", GameData::kMapsFile,
         patched([](json& d) { d["maps"][0]["levelSounds"][0] = "\x1b[2J\x1b[31mred"; }), "\"\\x1b[2J\\x1b[31mred\""},
        {"newline in a field name", GameData::kBuildFile, patched([](json& d) { d["probe\nAddress"] = "x"; }),
         "field \"probe\\nAddress\""},
        {"backslash in a value", GameData::kMapsFile,
         patched([](json& d) { d["maps"][2]["look"]["surface"] = "C:\\lava"; }), "\"C:\\\\lava\""},
        {"raw escape byte in the text", GameData::kQuestsFile,
         [](const std::string& text) { return "\x1b[31m" + text; }, "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> files = shipped;
        files[std::string(c.file)] = c.change(files[std::string(c.file)]);
        GameData data;
        const std::optional<std::string> error = ParseFiles(files, data);
        ASSERT_TRUE(error);
        // Searches the whole message, because the value appears after the file and entry, whose
        // wording is not the concern of this test.
        EXPECT_THAT(*error, HasSubstr(c.shown));
        // Scans the complete message and not just the expected part, so a control byte copied in
        // anywhere else is caught too.
        for (const char ch : *error) {
            // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20:
            // 0xC3 would be -61. The cast keeps non-ASCII text from being reported as control
            // bytes.
            const auto u = static_cast<unsigned char>(ch);
            // 0x7f, delete, is the one ASCII control character above the range below 0x20. The
            // byte is printed as a number because printing it as a character would send the
            // control byte itself to the terminal.
            ASSERT_FALSE(u < 0x20 || u == 0x7f) << "control byte " << int(u) << " in: " << *error;
        }
    }
}

}  // namespace
}  // namespace vx
