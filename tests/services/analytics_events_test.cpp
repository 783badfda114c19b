// What goes into the analytics file: every event and parameter name exactly as the outside services expect.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "platform/Analytics.h"
#include "platform/LocalAnalytics.h"
#include "services/AnalyticsService.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Sends events through AnalyticsService and checks the JSON lines that LocalAnalytics produces,
// one object per line, either in the file or in its in-memory list of recent lines. Each test
// first resets the process-wide backend and builds a SceneHarness, and only then reaches the
// backend through Local(). Tests that write a file give it a directory of its own, named after the
// test and the process id and emptied first, so leftovers cannot add to the line counts.
fs::path FreshDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("vx-analytics-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A file that does not exist yields an empty vector, just as an empty file does. A cut-off line
// makes json::parse throw and fails the test, so reading a file back also proves that it holds
// whole lines only.
std::vector<json> ReadLines(const fs::path& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

// The cast is to a reference, so a backend of another type throws std::bad_cast instead of handing
// back null.
LocalAnalytics& Local() { return dynamic_cast<LocalAnalytics&>(Analytics::Backend()); }

struct EventCase {
    std::function<void()> send;
    const char* kind;
    const char* event;
    json parameters;  // null: the line has none
};

TEST(AnalyticsEvents, EveryOperationWritesItsNamesExactly) {
    Analytics::SetBackend(nullptr);
    const fs::path dir = FreshDir("names");
    SceneHarness h = SceneHarness::Empty({.dataDir = dir});

    // Order matters: line i of the file is compared with case i, and the integer check after the
    // loop relies on the garage ad being first. The float values 123.5 and 2.5 are exact in
    // binary, so they compare equal to the doubles here.
    const std::vector<EventCase> cases = {
        {[] { AnalyticsService::ShowAdInGarage(7); }, "custom", "Shown Ads in Garage", {{"Ads Shown Count", 7}}},
        {[] { AnalyticsService::GiftSpin(); }, "custom", "Gift Spin", json::object()},
        {[] { AnalyticsService::SpinCommonCar(4, 2); },
         "custom",
         "Roulette Spin",
         {{"Roll Count", 4}, {"Common Car Roll Count", 2}}},
        {[] { AnalyticsService::SpinRareCar(5, 1); },
         "custom",
         "Roulette Spin",
         {{"Roll Count", 5}, {"Rare Car Roll Count", 1}}},
        {[] { AnalyticsService::SpinEpicCar(9, 3); },
         "custom",
         "Roulette Spin",
         {{"Roll Count", 9}, {"Epic Car Roll Count", 3}}},
        {[] { AnalyticsService::DeathSpeed(123.5f); }, "custom", "Death speed", {{"Speed", 123.5}}},
        {[] { AnalyticsService::ShowAds(3); }, "custom", "Shown Ads", {{"Ads Shown Count", 3}}},
        {[] { AnalyticsService::CoinsPerRace(140); }, "custom", "Coins per race", {{"Coins", 140}}},
        {[] {
             AnalyticsService::CallEvent("Custom Thing", {{"A", 1}, {"B", 2.5f}});
         },
         "custom",
         "Custom Thing",
         {{"A", 1}, {"B", 2.5}}},
        {[] { AnalyticsService::AdvertisementEvent("Ad_For_Shield_Shown"); }, "named", "Ad_For_Shield_Shown", nullptr},
        {[] { AnalyticsService::FunnelConversion("First_Launch"); }, "named", "First_Launch", nullptr},
        {[] { AnalyticsService::FunnelSteps("Free_Gift_Given"); }, "named", "Free_Gift_Given", nullptr},
    };
    for (const auto& c : cases) c.send();

    const auto lines = ReadLines(dir / "analytics.jsonl");
    // Stops the test on a mismatch, because the loop below indexes lines by case number.
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].event);
        EXPECT_EQ(lines[i]["kind"], cases[i].kind);
        EXPECT_EQ(lines[i]["event"], cases[i].event);
        EXPECT_TRUE(lines[i]["time"].is_string());
        // Null and an empty object are different expectations: "Gift Spin" must carry an empty
        // parameters object, while the named events must lack the key altogether.
        if (cases[i].parameters.is_null())
            EXPECT_FALSE(lines[i].contains("parameters"));
        else
            EXPECT_EQ(lines[i]["parameters"], cases[i].parameters);
    }
    // Integer parameters stay integers; float ones keep their shortest digits.
    EXPECT_TRUE(lines[0]["parameters"]["Ads Shown Count"].is_number_integer());
    // 12.3f has no exact binary form and widens to about 12.30000019 as a double. The raw text is
    // searched, with the closing brace, to show that the digits stop at 12.3.
    AnalyticsService::DeathSpeed(12.3f);
    EXPECT_NE(Local().recent().back().find("\"Speed\":12.3}"), std::string::npos) << Local().recent().back();
}

TEST(AnalyticsEvents, StartUpReportsActivationOnceItsServiceIsUpThenEnablesCollection) {
    Analytics::SetBackend(nullptr);
    SceneHarness h = SceneHarness::Empty();
    const fs::path file = FreshDir("startup") / "events.jsonl";
    // Set before StartUp so that the activation line lands in this test's file.
    Local().SetOutputPath(file);

    AnalyticsService::StartUp();
    EXPECT_TRUE(ReadLines(file).empty()) << "the activation waits for its service";
    EXPECT_FALSE(Analytics::Backend().collectionEnabled());
    h.Step(2);
    auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["kind"], "activation");
    EXPECT_TRUE(Analytics::Backend().collectionEnabled());

    // The next main menu finds the service up and reports at once.
    AnalyticsService::StartUp();
    // One line from the first start plus one from the second, with no frame stepped in between.
    EXPECT_EQ(ReadLines(file).size(), 2u);
}

TEST(AnalyticsEvents, AnUnwritableFileNeverDisturbsTheGame) {
    Analytics::SetBackend(nullptr);
    SceneHarness h = SceneHarness::Empty();
    const fs::path dir = FreshDir("unwritable");
    Local().SetOutputPath(dir);  // a directory cannot be opened as a file
    AnalyticsService::CoinsPerRace(5);
    // The second event shows that recording goes on after a write has already failed.
    AnalyticsService::CoinsPerRace(6);
    ASSERT_GE(Local().recent().size(), 2u);
    EXPECT_NE(Local().recent().back().find("\"Coins\":6"), std::string::npos);
}

TEST(AnalyticsEvents, WithoutADataDirectoryEventsStayInMemory) {
    Analytics::SetBackend(nullptr);
    // The path is static and could still hold a directory from an earlier test in this process.
    Application::persistentDataPath.clear();
    SceneHarness h = SceneHarness::Empty();
    EXPECT_TRUE(Local().OutputPath().empty());
    AnalyticsService::GiftSpin();
    EXPECT_NE(Local().recent().back().find("\"event\":\"Gift Spin\""), std::string::npos);
}

// The file is capped: once full it moves to the older name (replacing what was there) and starts again, so a
// long-played game keeps at most about twice the cap, with the newest events always in the file.
TEST(AnalyticsEvents, AFullFileMovesToOneOlderFile) {
    Analytics::SetBackend(nullptr);
    SceneHarness h = SceneHarness::Empty();
    const fs::path file = FreshDir("rotate") / "events.jsonl";
    const fs::path older = LocalAnalytics::OlderPath(file);
    Local().SetOutputPath(file);
    // A small cap makes 200 events overflow the file many times, so the older file is itself
    // replaced along the way.
    Local().SetMaxFileBytes(1000);
    // The new file is as private as the first one, whatever the umask.
    const mode_t umaskBefore = ::umask(0);
    // With the umask at 0 no permission bit is masked off, so the owner-only check below sees the
    // mode the file was really given.
    for (int race = 0; race < 200; ++race) AnalyticsService::CoinsPerRace(race);
    ::umask(umaskBefore);
    // Checked first because fs::file_size throws on a missing file.
    ASSERT_TRUE(fs::exists(older));
    for (const fs::path& f : {file, older})
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << f;
    EXPECT_LE(fs::file_size(file), 1000u);
    EXPECT_LE(fs::file_size(older), 1000u);
    EXPECT_GT(fs::file_size(older), 800u) << "moved only when the next line would not fit";
    // Whole lines only, and the newest one last.
    const std::vector<json> newest = ReadLines(file), before = ReadLines(older);
    ASSERT_FALSE(newest.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(newest.back()["parameters"]["Coins"], 199);
    // No event is lost or written twice across the move: if the older file ends with race 190, the
    // current one must begin with 191.
    EXPECT_EQ(before.back()["parameters"]["Coins"].get<int>() + 1, newest.front()["parameters"]["Coins"].get<int>());

    // A game started later finds the file part-full and keeps counting from its size.
    Analytics::SetBackend(nullptr);
    SceneHarness again = SceneHarness::Empty();
    Local().SetOutputPath(file);
    Local().SetMaxFileBytes(1000);
    // Twenty lines alone exceed 1000 bytes, so the size check can hold only if the file moves
    // again during this loop.
    for (int race = 0; race < 20; ++race) AnalyticsService::CoinsPerRace(race);
    EXPECT_LE(fs::file_size(file), 1000u);
}

}  // namespace
}  // namespace vx
