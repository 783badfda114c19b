// Every start without --seed is a new game: its random numbers start from the system's entropy, and the log and the
// summary say from which seed; --seed N starts from N, and the same N plays the same race.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ProgramRun.h"

namespace vx::e2e {
namespace {

ProgramResult Race(const TempDir& dir, const std::vector<std::string>& extra, const std::string& trace = "") {
    std::vector<std::string> args = {"--headless", "--scene", "City",       "--autoplay",
                                     "--frames",   "400",     "--data-dir", dir.str()};
    if (!trace.empty()) args.insert(args.end(), {"--trace", trace});
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args);
}

std::string Slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Seed, StartsWithoutSeedDifferAndSayWhichSeedTheyUsed) {
    TempDir dir("seed-free");
    const ProgramResult a = Race(dir, {});
    const ProgramResult b = Race(dir, {});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const auto sa = a.summary(), sb = b.summary();
    ASSERT_TRUE(sa.contains("seed")) << a.out;
    ASSERT_TRUE(sb.contains("seed")) << b.out;
    EXPECT_NE(sa["seed"], sb["seed"]);
    EXPECT_NE(a.err.find("random seed " + sa["seed"].dump()), std::string::npos) << a.err;
}

TEST(Seed, GivenSeedIsKeptAndReplaysTheSameRace) {
    TempDir one("seed-7a"), two("seed-7b");
    const std::string ta = (one.path / "t.jsonl").string(), tb = (two.path / "t.jsonl").string();
    const ProgramResult a = Race(one, {"--seed", "7"}, ta);
    const ProgramResult b = Race(two, {"--seed", "7"}, tb);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.summary()["seed"], 7);
    EXPECT_EQ(b.summary()["seed"], 7);
    const std::string trace = Slurp(ta);
    EXPECT_GT(trace.size(), 1000u);
    EXPECT_EQ(trace, Slurp(tb)) << "two races from seed 7 went differently";
}

}  // namespace
}  // namespace vx::e2e
