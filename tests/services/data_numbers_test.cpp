// Numbers too large for any type in a data file ("1e999"): the check names the file, the entry and the field, as
// for every other broken value, instead of the parser's exception escaping.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "engine/Resources.h"
#include "services/GameData.h"

namespace vx {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Edits one number in the shipped text and parses the result from memory. The edit has to be made
// on text: a patch applied to a parsed JSON value, as in game_data_test.cpp, could not carry
// 1e999, because reading that number is what fails.
TEST(GameDataNumbers, ANumberTooLargeToReadNamesItsFileEntryAndField) {
    std::map<std::string, std::string> shipped;
    for (std::string_view path :
         {GameData::kCarsFile, GameData::kQuestsFile, GameData::kMapsFile, GameData::kBuildFile})
        shipped[std::string(path)] = Resources::LoadText(path).value_or("");
    const struct {
        std::string_view file;
        // The quest and map patterns stop just before the old number, and the replacement ends in
        // an extra key "x" that takes that number over, so the file stays well-formed JSON.
        const char* pattern;  // the first match gets the value
        const char* value;
        // The start of the expected message. The quest case stops at the entry and leaves the
        // field open.
        const char* names;
    } cases[] = {
        {GameData::kCarsFile, R"("adsPurchaseTarget": 0)", R"("adsPurchaseTarget": 1e999)",
         R"(data/cars.json: cars[0] "Sparrow": field "adsPurchaseTarget": is 1e999)"},
        {GameData::kCarsFile, R"("commonCount": 12)", R"("commonCount": -1e999)",
         R"(data/cars.json: groups: field "commonCount": is -1e999)"},
        {GameData::kCarsFile, R"("adsCarCount": [1, 1, 1])", R"("adsCarCount": [1, 1e999, 1])",
         R"(data/cars.json: groups: field "adsCarCount[1]": is 1e999)"},
        {GameData::kQuestsFile, R"("reward": )", R"("reward": 1E+999, "x": )", R"(data/quests.json: quests[0])"},
        {GameData::kMapsFile, R"("fogDensity": )", R"("fogDensity": 1e400, "x": )",
         R"(data/maps.json: maps[0] "City": field "look.fogDensity": is 1e400)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh copy per case, so that no earlier edit remains.
        auto files = shipped;
        std::string& text = files[std::string(c.file)];
        const auto at = text.find(c.pattern);
        // Fails here if the shipped data no longer holds the pattern; replace would throw on npos.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string_view(c.pattern).size(), c.value);
        GameData data;
        std::optional<std::string> error;
        ASSERT_NO_THROW(error = GameData::Parse(
                            [&](std::string_view path) -> std::optional<std::string> {
                                auto it = files.find(std::string(path));
                                if (it == files.end()) return std::nullopt;
                                return it->second;
                            },
                            data));
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, StartsWith(c.names));
        EXPECT_THAT(*error, HasSubstr("too large"));
    }
}

}  // namespace
}  // namespace vx
