// A whole headless City run on a fresh data directory that crashes on purpose (tap start, then hold the left side
// into the wall), checked afterwards from the outside: the saved progress through `vrellix prefs` and the analytics
// file in the data directory.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

std::vector<nlohmann::json> AnalyticsLines(const TempDir& dir, const std::string& event) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.path / "analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("event", "") == event) out.push_back(j);
    }
    return out;
}

TEST(FinishRun, CrashOnCitySavesTheRunAndReportsItsCoins) {
    TempDir dir("finish");
    const std::string script = (dir.path / "crash.txt").string();
    std::ofstream(script) << "# start, then steer left until the wall ends the run\n20 tap startButton\n22 down "
                             "LeftButton\n";
    auto run = [&] {
        return RunProgram({"--headless", "--scene", "City", "--frames", "1500", "--dt", "0.02", "--seed", "5",
                           "--script", script, "--data-dir", dir.str()});
    };

    auto first = run();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto s = first.summary();
    ASSERT_TRUE(s.is_object()) << first.out;
    ASSERT_EQ(s["crashState"], 2) << "the crash routine did not reach its end";
    const int score = s["score"].get<int>();
    const int coins = s["coins"].get<int>();

    EXPECT_EQ(Pref(dir, "RaceCount"), "1");
    EXPECT_EQ(Pref(dir, "Coins"), std::to_string(coins));
    EXPECT_EQ(Pref(dir, "Best ScoreCity"), std::to_string(score));
    auto reports = AnalyticsLines(dir, "Coins per race");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["kind"], "custom");
    EXPECT_EQ(reports[0]["parameters"]["Coins"], coins);

    // The next run starts from what the first one saved.
    auto second = run();
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.summary()["crashState"], 2);
    EXPECT_EQ(Pref(dir, "RaceCount"), "2");
    EXPECT_GE(std::stoi(Pref(dir, "Best ScoreCity")), score);
    EXPECT_EQ(AnalyticsLines(dir, "Coins per race").size(), 2u);
}

}  // namespace
}  // namespace vx::e2e
