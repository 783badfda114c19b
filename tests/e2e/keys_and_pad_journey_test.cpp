// The whole game without a touch screen, in the real program: from the consent through the garage, the roulette,
// a race, its finish and a second race, once by the keys alone and once by the gamepad alone; a pad lost in a race
// pauses it; F11 switches fullscreen.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "ProgramRun.h"

namespace vx::e2e {
namespace {

// The journey in the words of the keys; the pad's buttons stand in for them one for one.
const char* const kJourney =
    "10 enter\n"                                  // the consent's accept (the focus starts on it)
    "30 down\n32 down\n34 enter\n"                // PLAY shown, then the garage below it
    "100 right\n160 right\n"                      // two cars on in the carousel
    "220 escape\n"                                // back to the menu
    "300 down\n302 down\n304 right\n306 enter\n"  // the roulette, right of the garage
    "400 enter\n"                                 // spin (100 coins)
    "1000 escape\n1100 escape\n"                  // from the new car's reveal back to the menu
    "1200 enter\n"                                // PLAY (no focus shown: the main button)
    "1300 enter\n1320 enter\n"                    // tap to start, then the tutorial's OK
    "2300 enter\n2400 enter\n2420 enter\n";       // after the crash: restart, start, the tutorial if any

std::string Script(bool pad) {
    static const std::map<std::string, std::string> padButtons = {
        {"enter", "a"}, {"escape", "b"}, {"down", "dpad-down"}, {"right", "dpad-right"}};
    std::string out = pad ? "1 pad connect\n1400 pad-axis -1\n1500 pad-axis 1\n1600 pad-axis 0\n" : "";
    std::istringstream in(kJourney);
    for (std::string frame, key; in >> frame >> key;)
        out += frame + (pad ? " pad " + padButtons.at(key) : " key " + key) + "\n";
    return out;
}

nlohmann::json RunTo(const TempDir& dir, const std::string& script, int frames, std::vector<std::string> extra = {}) {
    std::filesystem::remove_all(dir.path / "data");
    const std::string data = (dir.path / "data").string();
    // Enough for one spin.
    EXPECT_EQ(RunProgram({"prefs", "set", "Coins", "500", "--data-dir", data}).exitCode, 0);
    std::ofstream(dir.path / "script.txt") << script;
    std::vector<std::string> args = {
        "--headless", "--frames", std::to_string(frames), "--seed", "3", "--script", (dir.path / "script.txt").string(),
        "--data-dir", data};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = RunProgram(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.summary();
}

TEST(KeysAndPad, TheWholeJourneyByKeysAloneAndByPadAlone) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "gamepad" : "keys");
        TempDir dir("journey-keys");
        const std::string script = Script(pad);
        // The keys drive the keyboard controller; the pad steers the touch areas.
        const std::vector<std::string> extra =
            pad ? std::vector<std::string>{} : std::vector<std::string>{"--keyboard"};
        const auto garage = RunTo(dir, script, 200, extra);
        EXPECT_EQ(garage["scene"], "Cars");
        EXPECT_EQ(garage["garage"]["centred"], 2) << "left and right move the carousel";
        const auto spin = RunTo(dir, script, 460, extra);
        EXPECT_EQ(spin["scene"], "Roulette");
        EXPECT_EQ(spin["roulette"]["state"], "spinning");
        EXPECT_EQ(spin["roulette"]["coins"], 400);
        const auto reveal = RunTo(dir, script, 900, extra);
        EXPECT_EQ(reveal["scene"], "RouletteNewCar");
        const auto race = RunTo(dir, script, 1450, extra);
        EXPECT_EQ(race["scene"], "City");
        EXPECT_EQ(race["isGameStarted"], true);
        if (pad) {
            EXPECT_EQ(race["moveLeft"], true) << "the stick holds the left area";
        }
        const auto finish = RunTo(dir, script, 2250, extra);
        EXPECT_EQ(finish["crashState"], 2) << "the finish panel is up";
        const auto second = RunTo(dir, script, 2500, extra);
        EXPECT_EQ(second["scene"], "City");
        EXPECT_EQ(second["isGameStarted"], true) << "the second race runs";
        EXPECT_EQ(second["raceCount"], 1);
    }
}

TEST(KeysAndPad, APadLostInARacePausesItAndF11SwitchesFullscreen) {
    TempDir dir("pad-lost");
    const auto lost = RunTo(dir,
                            "1 pad connect\n10 pad a\n30 pad a\n130 pad a\n150 pad a\n200 pad disconnect\n"
                            "220 key f11\n",
                            240);
    EXPECT_EQ(lost["scene"], "City");
    EXPECT_EQ(lost["isGameStarted"], true);
    EXPECT_EQ(lost["isPaused"], true);
    EXPECT_EQ(lost["fullscreen"], true);
    // The pause panel is reached by the pad too: its main button resumes.
    const auto resumed = RunTo(dir,
                               "1 pad connect\n10 pad a\n30 pad a\n130 pad a\n150 pad a\n200 pad disconnect\n"
                               "220 key f11\n230 key f11\n250 pad a\n",
                               270);
    EXPECT_EQ(resumed["isPaused"], false);
    EXPECT_EQ(resumed["fullscreen"], false);
}

}  // namespace
}  // namespace vx::e2e
