// Saved progress on SQLite: values, a process killed mid-write, damaged files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/PlayerPrefs.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vx-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = PlayerPrefs::StoreFile(dir);
    }
    void TearDown() override {
        PlayerPrefs::UseMemoryStore();
        fs::remove_all(dir);
    }
    fs::path dir, file;
};

TEST_F(StoreTest, ValuesSurviveReopeningAndKeepTheirTypes) {
    ASSERT_FALSE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Coins", 120);
    PlayerPrefs::SetInt("Best ScoreCity", 7);
    PlayerPrefs::SetString("First Gift Time", "638712345678901234");
    PlayerPrefs::SetInt("ShownTempCar Vixen", 1);
    PlayerPrefs::SetInt("Gone", 3);
    PlayerPrefs::DeleteKey("Gone");
    PlayerPrefs::Close();

    ASSERT_FALSE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 120);
    EXPECT_EQ(PlayerPrefs::GetInt("Best ScoreCity"), 7);
    EXPECT_EQ(PlayerPrefs::GetString("First Gift Time"), "638712345678901234");
    EXPECT_EQ(PlayerPrefs::GetInt("ShownTempCar Vixen"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
    // Absent keys: 0 or the default; the empty string. A key is never read with the other type.
    EXPECT_EQ(PlayerPrefs::GetInt("Never"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("locale", 10), 10);
    EXPECT_EQ(PlayerPrefs::GetString("Never"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("First Gift Time"), 0);
    PlayerPrefs::SetString("Coins", "x");  // a type change replaces the value
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), -1);
}

TEST_F(StoreTest, AKilledProcessLosesNothingItHadSet) {
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipefd[0]);
        PlayerPrefs::Open(file);
        for (int i = 1;; ++i) {
            PlayerPrefs::SetInt("Counter", i);
            PlayerPrefs::SetString("Key" + std::to_string(i % 50), std::to_string(i));
            // Report only after the set returned: the parent may kill us at any moment after this.
            if (::write(pipefd[1], &i, sizeof i) != sizeof i) ::_exit(1);
        }
    }
    ::close(pipefd[1]);
    int last = 0, v;
    while (last < 400 && ::read(pipefd[0], &v, sizeof v) == sizeof v) last = v;
    ::kill(child, SIGKILL);
    // Drain what the child confirmed before it died.
    while (::read(pipefd[0], &v, sizeof v) == sizeof v) last = v;
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    ASSERT_FALSE(PlayerPrefs::Open(file)) << "the store must not be seen as damaged";
    EXPECT_GE(PlayerPrefs::GetInt("Counter"), last);
    EXPECT_LE(PlayerPrefs::GetInt("Counter"), last + 1);
    const int latest = PlayerPrefs::GetInt("Counter");
    // The string set just before each confirmed counter is there too.
    EXPECT_EQ(PlayerPrefs::GetString("Key" + std::to_string(last % 50)), std::to_string(last));
    EXPECT_GE(latest, 400);
}

// A batch of sets that belong together: the parent kills the child at random moments while it moves coins into a
// counter in transactions; whatever survives must still add up.
TEST_F(StoreTest, AKilledProcessKeepsAllOrNoneOfATransaction) {
    for (int round = 0; round < 20; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayerPrefs::Open(file);
            if (!PlayerPrefs::HasKey("Coins")) PlayerPrefs::SetInt("Coins", 1000000);
            for (;;) {
                PlayerPrefs::Transaction t;
                PlayerPrefs::SetInt("Coins", PlayerPrefs::GetInt("Coins") - 100);
                PlayerPrefs::SetInt("Spent", PlayerPrefs::GetInt("Spent") + 100);
                PlayerPrefs::SetInt("Spins", PlayerPrefs::GetInt("Spins") + 1);
            }
        }
        ::usleep(2000 + 1500 * round);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_FALSE(PlayerPrefs::Open(file));
        if (!PlayerPrefs::HasKey("Coins")) continue;  // killed before the first value
        EXPECT_EQ(PlayerPrefs::GetInt("Coins") + PlayerPrefs::GetInt("Spent"), 1000000) << "round " << round;
        EXPECT_EQ(PlayerPrefs::GetInt("Spent"), 100 * PlayerPrefs::GetInt("Spins")) << "round " << round;
        PlayerPrefs::Close();
    }
}

TEST_F(StoreTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, just some bytes that happen to be here";
        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(i * 37));
    }
    auto aside = PlayerPrefs::Open(file);
    ASSERT_TRUE(aside.has_value());
    EXPECT_TRUE(fs::exists(*aside));
    EXPECT_NE(aside->filename().string().find("damaged"), std::string::npos);
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    PlayerPrefs::SetInt("Coins", 5);
    PlayerPrefs::Close();
    ASSERT_FALSE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
}

TEST_F(StoreTest, ACorruptedPageFailsTheIntegrityCheck) {
    ASSERT_FALSE(PlayerPrefs::Open(file));
    for (int i = 0; i < 500; ++i) PlayerPrefs::SetString("Key" + std::to_string(i), std::string(200, 'x'));
    PlayerPrefs::Close();  // checkpoints into the main file
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);  // the second page and the ones after it, headers included
        for (int i = 0; i < 4096 * 4; ++i) f.put(static_cast<char>(0xA5));
    }
    auto aside = PlayerPrefs::Open(file);
    ASSERT_TRUE(aside.has_value());
    EXPECT_TRUE(fs::exists(*aside));
    PlayerPrefs::SetInt("After", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("After"), 1);
}

TEST_F(StoreTest, MemoryStoreStartsEmpty) {
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt("A", 1);
    PlayerPrefs::UseMemoryStore();
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));
}

}  // namespace
