// Recorded races of the real program played back: every kind of run must end with the summary it recorded and
// pass through the same physics steps, frame times uneven as a window's; recordings of another build or damaged
// ones are refused; a playback leaves the saved progress alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "ProgramRun.h"

namespace vx::e2e {
namespace {

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<std::filesystem::path> Runs(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> runs;
    for (const auto& e : std::filesystem::directory_iterator(dataDir / "replays"))
        if (e.path().filename().string().starts_with("run-")) runs.push_back(e.path());
    std::sort(runs.begin(), runs.end());
    return runs;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Kind {
    const char* name;
    std::vector<std::string> args;
    std::string script;
};

// What the recorded traces went through, over every kind of run.
struct Seen {
    bool spin = false, shield = false, wallTap = false, crash = false;
};

// Records one kind of run, plays every race it kept back, and compares the summaries and the steps.
void RecordAndPlayBack(const Kind& kind, Seen& seen) {
    SCOPED_TRACE(kind.name);
    TempDir dir("replay");
    std::vector<std::string> args = {
        "--headless", "--seed", "5", "--data-dir", dir.str(), "--trace", (dir.path / "recorded.jsonl").string()};
    args.insert(args.end(), kind.args.begin(), kind.args.end());
    if (!kind.script.empty()) {
        std::ofstream(dir.path / "script.txt") << kind.script;
        args.insert(args.end(), {"--script", (dir.path / "script.txt").string()});
    }
    const auto recorded = RunProgram(args);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const auto recordedTrace = ReadTrace(dir.path / "recorded.jsonl");
    std::map<uint64_t, const nlohmann::json*> byStep;
    for (const auto& line : recordedTrace) byStep[line["step"].get<uint64_t>()] = &line;
    for (const auto& line : recordedTrace) {
        seen.spin |= line.value("is360", false);
        seen.shield |= line.value("hasShield", false);
        seen.wallTap |= line.value("isWallTapStage", false);
        seen.crash |= line.value("crashState", 0) != 0;
    }

    const auto runs = Runs(dir.path);
    ASSERT_FALSE(runs.empty());
    for (const auto& run : runs) {
        SCOPED_TRACE(run.filename().string());
        const auto trace = dir.path / "played.jsonl";
        const auto played = RunProgram({"--replay", run.string(), "--headless", "--trace", trace.string()});
        // The player compares its summary with the recorded one itself (exit 1 when they differ).
        ASSERT_EQ(played.exitCode, 0) << played.err;
        const auto steps = ReadTrace(trace);
        ASSERT_FALSE(steps.empty());
        for (const auto& step : steps) {
            const auto it = byStep.find(step["step"].get<uint64_t>());
            ASSERT_NE(it, byStep.end()) << step.dump();
            ASSERT_EQ(*it->second, step) << "first different step";
        }
        // The race the program ended in printed its summary: the playback of that race prints the same one.
        if (run == runs.back() && recorded.summary()["scene"] == played.summary()["scene"]) {
            EXPECT_EQ(played.summary(), recorded.summary());
        }
    }
}

TEST(Replay, EveryKindOfRunPlaysBackExactly) {
    const std::vector<Kind> kinds = {
        // The demo driver with either controller, on the straight, winding and rally roads; Farmland reaches a
        // wall-tap stage, and the keyboard driver crashes on the Touge (and starts again: several races kept).
        {"demo driver, fixed frames", {"--scene", "City", "--autoplay", "--frames", "1500", "--dt", "0.02"}, ""},
        {"demo driver, touch, Farmland",
         {"--scene", "Farmland", "--autoplay", "--frames", "6500", "--uneven-frames", "5"},
         ""},
        {"demo driver, keyboard, Touge",
         {"--scene", "Touge", "--keyboard", "--autoplay", "--frames", "4000", "--uneven-frames", "4"},
         ""},
        {"demo driver, touch, Rally",
         {"--scene", "Rally", "--autoplay", "--frames", "2500", "--uneven-frames", "5"},
         ""},
        // A player from the first start: consent, Play (the race loads under the fade), the tutorial, the touch
        // areas, a focus loss in the race, the crash into the wall and a second race.
        {"touch areas from the menu",
         {"--frames", "900", "--uneven-frames", "6"},
         "10 tap privacyAcceptButton\n20 tap startGame\n120 tap startButton\n130 tap okTutorialButton\n"
         "140 down LeftButton\n160 up LeftButton\n200 down RightButton\n230 up RightButton\n260 pause-app\n"
         "280 resume-app\n300 down LeftButton\n520 tap restartButton\n700 tap startButton\n720 axis 0.5\n"},
        // The keyboard controller steered by the keys' axis and by the pad's stick, paused by Escape.
        {"keyboard controller by keys and pad",
         {"--scene", "City", "--keyboard", "--frames", "1200", "--uneven-frames", "7"},
         "5 tap startButton\n10 tap okTutorialButton\n40 axis -1\n70 axis none\n90 pad-axis 0.8\n130 pad-axis 0\n"
         "200 key escape\n260 tap resumeButton\n300 axis 1\n"},
    };
    Seen seen;
    for (const Kind& k : kinds) RecordAndPlayBack(k, seen);
    // The kinds of run above are only worth their names when the recorded races went through these.
    EXPECT_TRUE(seen.spin);
    EXPECT_TRUE(seen.shield);
    EXPECT_TRUE(seen.wallTap);
    EXPECT_TRUE(seen.crash);
}

TEST(Replay, WatchOnTheFinishPanelAndTheMenusBestRunsPlayBack) {
    TempDir dir("replay-watch");
    std::ofstream(dir.path / "script.txt") << "10 tap privacyAcceptButton\n20 tap startGame\n120 tap startButton\n"
                                              "130 tap okTutorialButton\n140 down LeftButton\n600 tap watchButton\n";
    const auto r = RunProgram(
        {"--headless", "--frames", "620", "--script", (dir.path / "script.txt").string(), "--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto s = r.summary();
    EXPECT_EQ(s["crashState"], 2) << "the finish panel is up";
    // The playback compares its end with the race's: 0 is the same summary.
    EXPECT_EQ(s["watchExit"], 0) << r.err;
    EXPECT_EQ(s["scene"], "City") << "the game stays on its finish panel";

    // The main menu offers the map's best run, kept from that race.
    std::ofstream(dir.path / "best.txt") << "10 tap bestRunsButton\n20 tap bestRunCity\n";
    const auto best = RunProgram(
        {"--headless", "--frames", "30", "--script", (dir.path / "best.txt").string(), "--data-dir", dir.str()});
    ASSERT_EQ(best.exitCode, 0) << best.err;
    EXPECT_EQ(best.summary()["scene"], "MainMenu");
    EXPECT_EQ(best.summary()["watchExit"], 0) << best.err;
}

TEST(Replay, OtherBuildsAndDamagedRecordingsAreRefusedWithOneLine) {
    TempDir dir("replay-bad");
    ASSERT_EQ(RunProgram({"--headless", "--scene", "City", "--autoplay", "--frames", "300", "--data-dir", dir.str()})
                  .exitCode,
              0);
    const auto run = Runs(dir.path).at(0);
    const std::string bytes = ReadBytes(run);
    ASSERT_EQ(RunProgram({"--replay", run.string(), "--headless"}).exitCode, 0);

    auto refused = [&](const std::string& tag, const std::string& content, const std::string& reason) {
        SCOPED_TRACE(tag);
        const auto file = dir.path / (tag + ".vxr");
        std::ofstream(file, std::ios::binary) << content;
        const auto r = RunProgram({"--replay", file.string(), "--headless"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.empty()) << "nothing played";
        const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
        EXPECT_NE(last.find("cannot play"), std::string::npos) << r.err;
        EXPECT_NE(last.find(reason), std::string::npos) << r.err;
    };
    // The build id is the first string after the magic and the version: one character of it changed, and the
    // checksum made right again, is a recording of another build.
    std::string other = bytes;
    other[6] = other[6] == 'a' ? 'b' : 'a';
    {
        uint64_t h = 1469598103934665603ull;
        for (std::size_t i = 0; i + 8 < other.size(); ++i) {
            h ^= static_cast<unsigned char>(other[i]);
            h *= 1099511628211ull;
        }
        std::memcpy(other.data() + other.size() - 8, &h, 8);
    }
    refused("other-build", other, "another build");
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x40;
    refused("flipped", flipped, "damaged");
    refused("cut", bytes.substr(0, bytes.size() / 3), "damaged");
    refused("empty", "", "not a recording");
    refused("text", "10 tap startButton\n", "not a recording");
    const auto missing = RunProgram({"--replay", (dir.path / "none.vxr").string(), "--headless"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos);
}

TEST(Replay, PlaybackChangesNoSavedProgressAndTheListShowsTheRaces) {
    TempDir dir("replay-saved");
    // A race from the menu: it counts a race, earns its coins and a best score, and reports to analytics.
    std::ofstream(dir.path / "script.txt") << "10 tap privacyAcceptButton\n20 tap startGame\n120 tap startButton\n"
                                              "130 tap okTutorialButton\n140 down LeftButton\n";
    ASSERT_EQ(RunProgram({"--headless", "--frames", "600", "--script", (dir.path / "script.txt").string(), "--data-dir",
                          dir.str()})
                  .exitCode,
              0);
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path))
            if (e.is_regular_file()) files[e.path().string()] = ReadBytes(e.path());
        return files;
    };
    const auto before = snapshot();
    const auto prefsBefore = RunProgram({"prefs", "list", "--data-dir", dir.str()});
    const auto run = Runs(dir.path).at(0);
    // The playback is pointed at the same data directory, and the default one is this one too.
    const auto played =
        RunProgram({"--replay", run.string(), "--headless", "--data-dir", dir.str()}, "XDG_DATA_HOME=" + dir.str());
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.summary()["raceCount"], 1) << "the race counted itself on its own copy of the values";
    EXPECT_EQ(snapshot(), before) << "no file of the data directory changed";
    EXPECT_EQ(RunProgram({"prefs", "list", "--data-dir", dir.str()}).out, prefsBefore.out);

    const auto list = RunProgram({"replays", "list", "--data-dir", dir.str()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("best-City.vxr"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find(run.filename().string()), std::string::npos) << list.out;
    const auto score = std::to_string(played.summary()["score"].get<int>());
    EXPECT_NE(list.out.find(" " + score + " "), std::string::npos) << list.out;
    EXPECT_EQ(RunProgram({"replays", "show"}).exitCode, 2);
}

}  // namespace
}  // namespace vx::e2e
