// The replay folder: the newest runs and each map's best kept, the rest forgotten; and the recording's file
// round trip, whose damage is caught wherever it falls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/Replay.h"
#include "app/ReplayStore.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("vx-replays-" + std::to_string(::getpid()));
    Folder() { fs::remove_all(path); }
    ~Folder() { fs::remove_all(path); }
};

Replay Race(std::string map, int score, int64_t date) {
    Replay r;
    r.buildId = Replay::BuildId();
    r.map = std::move(map);
    r.score = score;
    r.date = date;
    r.frames = 3;
    r.runs = {{20000, 2}, {16000, 1}};
    r.names = {"LeftButton"};
    r.events = {{.frame = 2, .kind = InputEvent::Kind::ScriptDown, .name = 1}};
    r.prefs = {{"Coins", false, 40, ""}, {"Sound", true, 0, "on"}};
    r.summary = R"({"score":)" + std::to_string(score) + "}";
    return r;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplayStore, KeepsTheNewestRunsAndTheBestOfEachMap) {
    Folder f;
    // 25 City races, the best early on; a Touge race in the middle; several races end in the same second.
    for (int i = 0; i < 25; ++i) {
        ASSERT_FALSE(ReplayStore::Save(f.path, Race("City", i == 3 ? 900 : i, 1'800'000'000 + i / 2)).empty());
        if (i == 10) {
            ASSERT_FALSE(ReplayStore::Save(f.path, Race("Touge", 5, 1'800'000'000 + i / 2)).empty());
        }
    }
    const auto names = Names(f.path);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](auto& n) { return n.starts_with("run-"); }), 20);
    EXPECT_TRUE(std::count(names.begin(), names.end(), "best-City.vxr"));
    EXPECT_TRUE(std::count(names.begin(), names.end(), "best-Touge.vxr"));

    Replay best;
    ASSERT_FALSE(Replay::Read(*ReplayStore::BestOf(f.path, "City"), best));
    EXPECT_EQ(best.score, 900) << "the best stays although its run is long forgotten";
    // The list: bests first, then the runs newest first; the last race saved is the newest.
    const auto list = ReplayStore::List(f.path);
    ASSERT_EQ(list.size(), 22u);
    EXPECT_TRUE(list[0].best && list[1].best);
    ASSERT_TRUE(list[2].replay);
    EXPECT_EQ(list[2].replay->score, 24);
    EXPECT_FALSE(ReplayStore::BestOf(f.path, "Rally"));
}

TEST(ReplayStore, ABestOfAnotherBuildGivesWayToANewRun) {
    Folder f;
    Replay old = Race("City", 900, 1'800'000'000);
    old.buildId = "another";
    ReplayStore::Save(f.path, old);
    EXPECT_FALSE(ReplayStore::BestOf(f.path, "City")) << "it cannot be played here";
    ReplayStore::Save(f.path, Race("City", 10, 1'800'000'100));
    Replay best;
    ASSERT_FALSE(Replay::Read(*ReplayStore::BestOf(f.path, "City"), best));
    EXPECT_EQ(best.score, 10);
}

TEST(Replay, RoundTripsAndCatchesDamageAnywhere) {
    const Replay r = Race("Rally", 7, 1'800'000'000);
    const std::string bytes = r.Encode();
    Replay back;
    ASSERT_FALSE(Replay::Decode(bytes, back));
    EXPECT_EQ(back.Encode(), bytes);
    EXPECT_EQ(back.names, r.names);
    ASSERT_EQ(back.events.size(), 1u);
    EXPECT_EQ(back.events[0].kind, InputEvent::Kind::ScriptDown);
    EXPECT_EQ(back.prefs[1].stringValue, "on");
    // Every single flipped byte and every cut is refused, never read as some other race.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string damaged = bytes;
        damaged[i] ^= 0x10;
        Replay x;
        EXPECT_TRUE(Replay::Decode(damaged, x)) << "byte " << i;
        EXPECT_TRUE(Replay::Decode(bytes.substr(0, i), x)) << "cut at " << i;
    }
}

}  // namespace
}  // namespace vx
