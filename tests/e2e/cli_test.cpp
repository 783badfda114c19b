// The command line of the real program: errors, the prefs command, a headless run's summary.
#include <gtest/gtest.h>

#include <fstream>

#include "ProgramRun.h"

using namespace vx::e2e;

namespace {

// Each case runs the program once and expects exit code 2 plus a fragment of the message on
// standard error. The cases share one directory, which also holds the script files they name.
TEST(CommandLine, BadInputStopsWithOneLineAndExitCode2) {
    TempDir dir("cli");
    const std::string script = (dir.path / "bad.txt").string();
    std::ofstream(script) << "10 tap startButton\n20 jump high\n";
    const std::string nanAxis = (dir.path / "nan.txt").string();
    std::ofstream(nanAxis) << "5 axis nan\n";
    const std::string huge = (dir.path / "huge.txt").string();
    // 5 << 20 is 5,242,880 bytes, one MiB over the limit the message names. The '#' filler is
    // comment text in a script, so size is the only thing to object to.
    std::ofstream(huge) << std::string(5 << 20, '#');
    const std::string escapeCmd = (dir.path / "escape.txt").string();
    // Holds a real escape byte. The expected message spells it as the four visible characters
    // \x1b, so the raw byte must not reach the terminal.
    std::ofstream(escapeCmd) << "5 jump\x1b[2J\n";
    struct Case {
        std::vector<std::string> args;
        // A substring of the expected message, not the whole of it; it also labels the case when
        // the exit code is wrong.
        std::string mentions;
    } cases[] = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"--headless", "--scene", "NoSuchScene", "--data-dir", dir.str()}, "NoSuchScene"},
        {{"--headless", "--frames", "ten"}, "--frames"},
        {{"--headless", "--dt"}, "--dt"},
        {{"--headless", "--script", script, "--data-dir", dir.str()}, "line 2"},
        {{"prefs", "frobnicate"}, "usage"},
        // Numbers that are not finite are not numbers here.
        {{"--headless", "--dt", "nan"}, "bad --dt 'nan'"},
        {{"--headless", "--dt", "inf"}, "bad --dt 'inf'"},
        {{"--headless", "--script", nanAxis, "--data-dir", dir.str()}, "line 1: axis needs a value"},
        // A script is a regular file of a few MiB at most.
        {{"--headless", "--script", "/dev/zero", "--data-dir", dir.str()}, "not a regular file"},
        {{"--headless", "--script", dir.str(), "--data-dir", dir.str()}, "not a regular file"},
        {{"--headless", "--script", huge, "--data-dir", dir.str()}, "larger than 4 MiB"},
        {{"--headless", "--script", (dir.path / "none.txt").string()}, "no such file"},
        {{"--headless", "--scene", ""}, "--scene needs a scene name"},
        {{"--headless", "--trace", ""}, "--trace needs a path"},
        // Names are printed with their control characters escaped, so an error stays one harmless line.
        {{"--headless", "--scene", "Bad\nScene\x1b[31m", "--data-dir", dir.str()}, "'Bad\\nScene\\x1b[31m'"},
        {{"--no-such\toption"}, "'--no-such\\toption'"},
        {{"--headless", "--lang", "C\x02"}, "bad --lang 'C\\x02'"},
        {{"--headless", "--now", "2026\x02"}, "bad --now '2026\\x02'"},
        {{"--headless", "--script", escapeCmd, "--data-dir", dir.str()}, "unknown command 'jump\\x1b[2J'"},
    };
    for (auto& c : cases) {
        auto r = RunProgram(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.mentions;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // One line: the error and nothing else.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(CommandLine, PrefsCommandReadsAndWritesTheStore) {
    TempDir dir("prefs");
    // Wraps the arguments as "prefs ... --data-dir <dir>". Every call is a new process, so a value
    // read back must have come from the store on disk and not from memory.
    auto prefs = [&](std::vector<std::string> a) {
        a.insert(a.begin(), "prefs");
        a.push_back("--data-dir");
        a.push_back(dir.str());
        return RunProgram(a);
    };
    EXPECT_EQ(prefs({"set", "Coins", "250"}).exitCode, 0);
    // Far above the 32-bit maximum of 2,147,483,647. The listing below shows it typed as a string
    // while Coins is an int, and get must still return every digit.
    EXPECT_EQ(prefs({"set", "First Gift Time", "638712345678901234"}).exitCode, 0);
    EXPECT_EQ(prefs({"get", "Coins"}).out, "250\n");
    // The leading dash must be taken as part of the value, not as the start of an option.
    EXPECT_EQ(prefs({"set", "TempCar", "-5"}).exitCode, 0);
    EXPECT_EQ(prefs({"get", "TempCar"}).out, "-5\n");
    EXPECT_EQ(prefs({"get", "First Gift Time"}).out, "638712345678901234\n");
    auto list = prefs({"list"});
    EXPECT_NE(list.out.find("Coins\tint\t250"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("First Gift Time\tstring\t638712345678901234"), std::string::npos);
    EXPECT_EQ(prefs({"delete", "Coins"}).exitCode, 0);
    auto gone = prefs({"get", "Coins"});
    // A missing key gives 1 with empty output, distinct from the 2 that bad usage gives, so a
    // calling script can tell them apart.
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_TRUE(gone.out.empty());
}

TEST(CommandLine, HeadlessRunEndsWithASummaryLine) {
    TempDir dir("run");
    // 50 frames of 0.02 s make 1.0 s of game time, with one fixed step expected per frame.
    auto r = RunProgram({"--headless", "--scene", "Demo", "--frames", "50", "--dt", "0.02", "--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = r.summary();
    // Stops here if the last line was not a JSON object, since indexing another kind of value
    // below could throw.
    ASSERT_TRUE(s.is_object()) << r.out;
    EXPECT_EQ(s["scene"], "Demo");
    EXPECT_EQ(s["frames"], 50);
    // Compared with a tolerance because 0.02 has no exact binary form.
    EXPECT_NEAR(s["time"].get<double>(), 1.0, 1e-6);
    EXPECT_EQ(s["timeScale"], 1.0);
    EXPECT_EQ(s["fixedSteps"], 50);
}

TEST(CommandLine, ScriptQuitStopsTheRunEarly) {
    TempDir dir("quit");
    const std::string script = (dir.path / "quit.txt").string();
    // The comment line is skipped. The quit is set for 12, and the summary is expected to count 11
    // frames out of the 500 asked for, still with exit code 0.
    std::ofstream(script) << "# stop after a moment\n12 quit\n";
    auto r =
        RunProgram({"--headless", "--scene", "Demo", "--frames", "500", "--script", script, "--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary()["frames"], 11);
}

}  // namespace
