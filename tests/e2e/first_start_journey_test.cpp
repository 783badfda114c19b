// The first-start journey of the real program, headless on an empty data directory: consent, Play, a City race
// (with the first tutorial a fresh install is shown), a crash, the finish panel, back to the menu, the settings,
// mute and back; the saved keys are checked from the outside after the program has exited.
#include <gtest/gtest.h>

#include <fstream>

#include "ProgramRun.h"

namespace vx::e2e {
namespace {

std::string Pref(const TempDir& dir, const std::string& key) {
    auto r = RunProgram({"prefs", "get", key, "--data-dir", dir.str()});
    if (r.exitCode != 0) return "<absent>";
    std::string v = r.out;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
}

nlohmann::json RunGame(const TempDir& dir, const std::string& script, int frames, std::vector<std::string> extra = {}) {
    const std::string file = (dir.path / "script.txt").string();
    std::ofstream(file) << script;
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames), "--seed", "3",
                                     "--script",   file,       "--data-dir",           dir.str()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = RunProgram(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.summary();
}

TEST(FirstStartJourney, ConsentPlayCrashMenuSettingsMuteAndBack) {
    TempDir dir("journey");
    // Frames: consent at 10, Play at 20 (the race loads a second later), the first tap shows the swerve tutorial,
    // its OK starts the run, the left side is held into the wall; the finish panel's menu button, then the
    // settings, mute, and back to the menu.
    const auto s = RunGame(dir,
                           "10 tap privacyAcceptButton\n"
                           "20 tap startGame\n"
                           "120 tap startButton\n"
                           "130 tap okTutorialButton\n"
                           "140 down LeftButton\n"
                           "500 tap menuButton\n"
                           "520 tap settingsButton\n"
                           "580 tap muteButton\n"
                           "600 tap backButton\n",
                           700);
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["scene"], "MainMenu");
    EXPECT_EQ(s["lastPlayMap"], "City");
    EXPECT_EQ(s["consentPanel"], false);
    EXPECT_EQ(s["quitPanel"], false);

    EXPECT_EQ(Pref(dir, "PrivacyPolicy"), "1");
    EXPECT_EQ(Pref(dir, "GameStartedFirstTime"), "1");
    EXPECT_EQ(Pref(dir, "ShownFirstTutorial"), "1");
    EXPECT_EQ(Pref(dir, "FirstTimePlayButtonPress"), "1");
    EXPECT_EQ(Pref(dir, "RaceCount"), "1");
    EXPECT_EQ(Pref(dir, "Mute"), "1");
    EXPECT_EQ(Pref(dir, "Current Car"), "0");
    EXPECT_EQ(Pref(dir, "Car UnlockSparrow"), "1");
    EXPECT_EQ(Pref(dir, "Car UnlockPebble"), "0");
    EXPECT_EQ(Pref(dir, "Best ScoreSkyRocks"), "0");
    EXPECT_NE(Pref(dir, "LastEnter"), "<absent>");
    EXPECT_TRUE(std::filesystem::exists(dir.path / "notifications.json"));
}

TEST(FirstStartJourney, NowAndAdvanceClockGrantTheDailySpinFromOutside) {
    TempDir dir("spin");
    // The first start schedules the spin for a day later; a start 25 hours on pays it a second after the menu
    // opens.
    auto first = RunGame(dir, "10 tap privacyAcceptButton\n", 30, {"--now", "2026-12-24T08:00:00"});
    EXPECT_EQ(first["localTime"], "2026-12-24T08:00:00");
    EXPECT_EQ(Pref(dir, "Coins"), "<absent>");
    RunGame(dir, "", 80, {"--now", "2026-12-25T09:00:00"});
    EXPECT_EQ(Pref(dir, "Coins"), "100");
    // Within one run, moved on by the script: an hour short of the next day pays nothing, a whole day pays.
    RunGame(dir, "5 advance-clock 82800\n", 100, {"--now", "2026-12-25T09:00:10"});
    EXPECT_EQ(Pref(dir, "Coins"), "100");
    RunGame(dir, "5 advance-clock 86400\n", 100, {"--now", "2026-12-25T09:00:10"});
    EXPECT_EQ(Pref(dir, "Coins"), "200");
}

TEST(FirstStartJourney, PrefsResetReportsWhatItChangedAndAsksNothing) {
    TempDir dir("reset");
    RunGame(dir, "10 tap privacyAcceptButton\n", 20);
    RunProgram({"prefs", "set", "Coins", "345", "--data-dir", dir.str()});
    auto r = RunProgram({"prefs", "reset", "--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Coins\t345 -> 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("LastEnter\t"), std::string::npos) << r.out;
    EXPECT_EQ(Pref(dir, "Coins"), "0");
    EXPECT_EQ(Pref(dir, "LastEnter"), "<absent>");
    EXPECT_EQ(Pref(dir, "PrivacyPolicy"), "1");
}

}  // namespace
}  // namespace vx::e2e
