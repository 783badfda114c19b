// A roulette spin is paid, decided and saved in one store transaction: a process killed at any moment of a spin
// leaves either the state before the press or the whole result, never coins gone without a car. A child process
// spins the real roulette scene over and over on a store file and is killed at random moments, many times; after
// each kill the store must hold a consistent history of whole spins.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "ProgramRun.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "menus/MenuCars.h"
#include "menus/RouletteController.h"
#include "services/GameData.h"
#include "services/SavedProgressKeys.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

constexpr const char* kDirVariable = "VX_ROULETTE_KILL_DIR";
constexpr const char* kSeedVariable = "VX_ROULETTE_KILL_SEED";
// The pipe the child tells it is spinning on.
constexpr const char* kReadyVariable = "VX_ROULETTE_KILL_READY_FD";

// The cars a coin spin can give while owned cars are not won again: each spin of a round unlocks one more.
int WinnableCars() {
    const CarGroups& g = GameData::LoadDefault().groups;
    return (g.commonCount - g.adsCarCount[0] - 1) + (g.rareCount - g.adsCarCount[1] - g.commonCount);
}
int StartCoins() { return RouletteController::kSpinCost * WinnableCars(); }

// Rounds of spins: a fresh store with just enough coins to win every winnable car, spun until they are all won,
// then fresh again. Never ends by itself; the parent kills it.
TEST(RouletteKillChild, DISABLED_SpinsUntilKilled) {
    const char* dir = std::getenv(kDirVariable);
    ASSERT_NE(dir, nullptr) << "run by RouletteKill only";
    const char* seed = std::getenv(kSeedVariable);
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.seed = seed ? static_cast<uint32_t>(std::atoi(seed)) : 1u, .dataDir = dir});
    const char* readyFd = std::getenv(kReadyVariable);
    bool told = false;
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < stop) {
        if (PlayerPrefs::GetInt(keys::kRollCount) >= WinnableCars() ||
            PlayerPrefs::GetInt(keys::kCoins) < RouletteController::kSpinCost) {
            PlayerPrefs::Transaction fresh;
            PlayerPrefs::DeleteAll();
            PlayerPrefs::SetInt(keys::kCoins, StartCoins());
        }
        h.Load("Roulette");
        h.Step();
        RouletteController::instance->CreateSpin();
        // Up and spinning: the parent's clock for the kill starts now.
        if (!told && readyFd) (void)!::write(std::atoi(readyFd), "R", 1);
        told = true;
    }
}

// What any moment of the child's life may leave: some number of whole spins of the current round.
void ExpectWholeSpins(const std::filesystem::path& dir, int& midRound) {
    ASSERT_FALSE(PlayerPrefs::Open(PlayerPrefs::StoreFile(dir)).has_value()) << "the store itself must survive";
    const auto& cars = GameData::LoadDefault().cars;
    const int rolls = PlayerPrefs::GetInt(keys::kRollCount);
    const int coins = PlayerPrefs::GetInt(keys::kCoins);
    int owned = 0;
    for (int c = 1; c < static_cast<int>(cars.size()); ++c) owned += MenuCars::IsUnlocked(cars, c);
    if (PlayerPrefs::HasKey(keys::kCoins)) {
        EXPECT_EQ(coins + RouletteController::kSpinCost * rolls, StartCoins()) << "coins paid for spins not saved";
        EXPECT_EQ(owned, rolls) << "a spin's car and its price were saved apart";
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCommonCarRollCount) + PlayerPrefs::GetInt(keys::kRareCarRollCount), rolls);
        if (rolls > 0) {
            const int car = PlayerPrefs::GetInt(keys::kRollCar);
            EXPECT_TRUE(MenuCars::IsUnlocked(cars, car)) << "the last result's car is not owned";
            EXPECT_EQ(PlayerPrefs::GetInt(keys::kNew), 1);
            const int type = PlayerPrefs::GetInt(keys::kRouletteType);
            EXPECT_TRUE(type == 1 || type == 2) << type;
        }
        if (rolls > 0 && rolls < WinnableCars()) ++midRound;
    } else {
        // Killed before the first round began: nothing at all.
        EXPECT_EQ(rolls, 0);
        EXPECT_EQ(owned, 0);
    }
    PlayerPrefs::Close();
}

TEST(RouletteKill, AKilledSpinLeavesEitherNothingOrTheWholeResult) {
    Log::SetQuiet(true);
    GameData::LoadDefault();
    e2e::TempDir dir("roulette-kill");
    std::mt19937 rng(20261224);
    constexpr int kKills = 100;
    int midRound = 0;
    for (int k = 0; k < kKills; ++k) {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(out[0]);
            ::setenv(kReadyVariable, std::to_string(out[1]).c_str(), 1);
            // The child's test report is of no interest.
            ::freopen("/dev/null", "w", stdout);
            ::setenv(kDirVariable, dir.str().c_str(), 1);
            ::setenv(kSeedVariable, std::to_string(k + 1).c_str(), 1);
            ::execl("/proc/self/exe", "roulette-kill-child", "--gtest_filter=RouletteKillChild.*",
                    "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char ready = 0;
        const bool up = ::read(out[0], &ready, 1) == 1 && ready == 'R';
        ::close(out[0]);
        // Somewhere in the stream of spins: a few rounds' worth at most.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 40000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(up) << "the child did not start";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before the kill";
        ExpectWholeSpins(dir.path, midRound);
        if (HasFailure()) {
            ADD_FAILURE() << "after kill " << k;
            break;
        }
    }
    // Most kills must land inside a round of spins, not between rounds or at start-up.
    EXPECT_GT(midRound, kKills / 2) << "kills inside a round: " << midRound;
}

}  // namespace
}  // namespace vx
