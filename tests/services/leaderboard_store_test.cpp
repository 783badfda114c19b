// The local leaderboard store under a lock held by another program: scores are kept, counted and written later;
// the store and its write-ahead log are never moved or deleted.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "platform/GameServices.h"
#include "platform/LocalGameServices.h"
#include "services/GPSLogin.h"
#include "support/LogCapture.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// A lock conflict between two real processes is played out here: a score is written normally, a
// forked child then holds an exclusive SQLite transaction, further scores are reported, and
// killing the child lets them reach the file. RowsIn counts rows over its own read-only
// connection, so it shows what the database holds, while BestScore and ScoreCount show what the
// store answers. Comparing the two tells a kept score from a written one. RowsIn gives -1 when the
// query cannot run, which differs from an empty board.
int RowsIn(const fs::path& db, const char* board) {
    sqlite3* h = nullptr;
    int n = -1;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM scores WHERE leaderboard = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, board, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
        }
        // Finalizing a null statement, as after a failed prepare, does nothing; a live one has to
        // go before the close, which would otherwise fail as busy.
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return n;
}

// Signs the local player in and waits for the answer; true when it was a success.
bool SignIn(SceneHarness& h) {
    std::optional<SignInStatus> answer;
    GPSLogin::SignIn([&](SignInStatus s) { answer = s; });
    h.StepUntil([&] { return answer.has_value(); }, 100);
    return answer == SignInStatus::Success;
}

// Another process that runs `sql` on the file and then holds on until it is killed; -1 when it did not get there.
pid_t HoldLock(const fs::path& db, const char* sql) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t holder = ::fork();
    if (holder == 0) {
        sqlite3* other = nullptr;
        if (sqlite3_open(db.c_str(), &other) != SQLITE_OK ||
            sqlite3_exec(other, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(3);
        char c = 1;
        if (::write(ready[1], &c, 1) != 1) ::_exit(4);
        for (;;) ::pause();
    }
    char c = 0;
    const bool up = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return up ? holder : -1;
}

TEST(LeaderboardStore, ScoresSubmittedUnderAHeldLockAreKeptAndWrittenLater) {
    const fs::path dir = fs::temp_directory_path() / ("vx-lbstore-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path db = dir / LocalGameServices::kFileName;
    GameServices::SetPlatform(nullptr);
    LocalGameServices::settings = LocalGameServicesSettings{};
    LocalGameServices::settings.answerSeconds = 0;
    {
        SceneHarness h = SceneHarness::Empty({.dataDir = dir});
        auto& local = dynamic_cast<LocalGameServices&>(GameServices::Platform());
        ASSERT_TRUE(SignIn(h));
        local.ReportScore(10, "vrellix.lb.city", nullptr);
        ASSERT_EQ(RowsIn(db, "vrellix.lb.city"), 1);

        // Another program takes the write lock and keeps it.
        const pid_t holder = HoldLock(db, "BEGIN EXCLUSIVE");
        ASSERT_GT(holder, 0);

        std::optional<bool> accepted;
        for (int score : {500, 20, 30, 40, 50})
            local.ReportScore(score, "vrellix.lb.city", [&](bool ok) { accepted = ok; });
        h.StepUntil([&] { return accepted.has_value(); }, 100);
        EXPECT_EQ(accepted, false) << "not in the file yet";
        // Kept and counted meanwhile.
        EXPECT_EQ(local.BestScore("vrellix.lb.city"), 500);
        EXPECT_EQ(local.ScoreCount("vrellix.lb.city"), 6);
        EXPECT_TRUE(fs::exists(db));
        EXPECT_TRUE(fs::exists(fs::path(db.string() + "-wal"))) << "the log with the first score must stay";

        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        // Tried again every few seconds of real time.
        const double until = Time::realtimeSinceStartup + 10;
        h.StepUntil([&] { return RowsIn(db, "vrellix.lb.city") == 6 || Time::realtimeSinceStartup > until; }, 1000);
        EXPECT_EQ(RowsIn(db, "vrellix.lb.city"), 6);
        EXPECT_EQ(local.ScoreCount("vrellix.lb.city"), 6);
    }
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    LocalGameServices::settings = LocalGameServicesSettings{};
    fs::remove_all(dir);
}

// A store held locked before the game opens it (a rollback-journal file another program keeps exclusively): no
// call waits for the lock, the trouble is said once and counted, and everything lands once the lock is gone.
TEST(LeaderboardStore, ALockedStoreNeverStallsAFrameAndIsToldOnce) {
    const fs::path dir = fs::temp_directory_path() / ("vx-lblock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path db = dir / LocalGameServices::kFileName;
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE early(x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    const pid_t holder = HoldLock(db, "BEGIN EXCLUSIVE; INSERT INTO early VALUES(1)");
    ASSERT_GT(holder, 0);

    GameServices::SetPlatform(nullptr);
    LocalGameServices::settings = LocalGameServicesSettings{};
    LocalGameServices::settings.answerSeconds = 0;
    test::LogCapture log;
    {
        SceneHarness h = SceneHarness::Empty({.dataDir = dir});
        auto& local = dynamic_cast<LocalGameServices&>(GameServices::Platform());
        ASSERT_TRUE(SignIn(h));
        using Clock = std::chrono::steady_clock;
        Clock::duration longest{};
        // Ten seconds of play: a score now and then, the leaderboard asked for its best.
        for (int frame = 0; frame < 500; ++frame) {
            const auto t0 = Clock::now();
            if (frame % 100 == 0) local.ReportScore(100 + frame, "vrellix.lb.city", nullptr);
            (void)local.BestScore("vrellix.lb.city");
            h.Step();
            longest = std::max(longest, Clock::now() - t0);
        }
        EXPECT_LT(longest, std::chrono::milliseconds(500)) << "a frame waited for the lock";
        EXPECT_EQ(log.Count("Leaderboards: cannot use"), 1);
        EXPECT_EQ(local.BestScore("vrellix.lb.city"), 500);

        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        h.StepUntil([&] { return RowsIn(db, "vrellix.lb.city") == 5; }, 400);
        EXPECT_EQ(RowsIn(db, "vrellix.lb.city"), 5);
        EXPECT_EQ(log.Count("can be used again after"), 1);
        EXPECT_EQ(log.Count("Leaderboards: cannot use"), 1);
    }
    LocalGameServices::settings = LocalGameServicesSettings{};
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vx
