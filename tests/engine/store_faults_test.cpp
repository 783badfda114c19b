// Saved progress under faults a player's machine can have: another program holding the file locked, a full disk,
// a read-only file, a damaged file with its write-ahead log, values written by another process meanwhile.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/PlayerPrefs.h"
#include "sqlite_fault_vfs.h"
#include "support/LogCapture.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vx-faults-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = PlayerPrefs::StoreFile(dir);
        PlayerPrefs::retrySeconds = 0;
    }
    void TearDown() override {
        PlayerPrefs::UseMemoryStore();
        PlayerPrefs::retrySeconds = 3;
        PlayerPrefs::openWaitSeconds = 10;
        fs::remove_all(dir);
    }

    // A store holding Coins 100 and a string, closed.
    void MakeStore(bool wal = true) {
        ASSERT_FALSE(PlayerPrefs::Open(file));
        PlayerPrefs::SetInt("Coins", 100);
        PlayerPrefs::SetString("First Gift Time", "638712345678901234");
        PlayerPrefs::Close();
        if (!wal) Sql("PRAGMA journal_mode=DELETE");
    }
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // What the file holds for an integer key, read by a connection of its own; nullopt when absent.
    std::optional<int> InFile(const std::string& key) {
        sqlite3* db = nullptr;
        std::optional<int> v;
        // Through the system's own VFS: a faulty disk is the game's problem, not the checker's.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return v;
    }
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find("damaged") != std::string::npos) out.push_back(e.path());
        return out;
    }

    // Another process that opens the store and holds BEGIN EXCLUSIVE until it is killed (or for `holdMs`).
    pid_t HoldLock(int holdMs = -1) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ::_exit(3);
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(4);
            char c = 1;
            if (::write(ready[1], &c, 1) != 1) ::_exit(5);
            if (holdMs < 0)
                for (;;) ::pause();
            ::usleep(static_cast<useconds_t>(holdMs) * 1000);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1) << "the lock holder did not start";
        ::close(ready[0]);
        return child;
    }
    static void Release(pid_t holder) {
        ::kill(holder, SIGKILL);
        int status = 0;
        ::waitpid(holder, &status, 0);
    }

    fs::path dir, file;
};

using Clock = std::chrono::steady_clock;

// A rollback-journal store held exclusively cannot even be read: opening waits for the lock instead of taking
// "database is locked" for damage.
TEST_F(StoreFaults, AStoreLockedAtOpenIsWaitedForAndNeverMovedAside) {
    MakeStore(false);
    const pid_t holder = HoldLock(1500);
    const auto t0 = Clock::now();
    EXPECT_FALSE(PlayerPrefs::Open(file));
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(1000));
    EXPECT_TRUE(PlayerPrefs::Loaded());
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100);
    EXPECT_TRUE(PlayerPrefs::CanSaveNow());
    EXPECT_TRUE(MovedAside().empty());
    int status = 0;
    ::waitpid(holder, &status, 0);
}

// Held for longer than the game waits: the game goes on without writing over the file, never waits for it in a
// frame, and reads it once it is free; what the session changed meanwhile is put on top of the player's values
// as it was meant (an addition adds, a best only raises, a default gives way, a set replaces).
TEST_F(StoreFaults, AStoreLockedPastTheWaitIsReadOnceFreeWithTheSessionOnTop) {
    MakeStore(false);
    Sql("INSERT INTO prefs(key, ival) VALUES('Best ScoreCity', 500), ('Current Car', 3), ('New', 0)");
    PlayerPrefs::openWaitSeconds = 0.3;
    const pid_t holder = HoldLock();
    EXPECT_FALSE(PlayerPrefs::Open(file));
    EXPECT_FALSE(PlayerPrefs::Loaded());
    EXPECT_FALSE(PlayerPrefs::CanSaveNow());
    EXPECT_NE(PlayerPrefs::Problem().find("locked"), std::string::npos) << PlayerPrefs::Problem();
    PlayerPrefs::SetDefault("Current Car", 0);
    PlayerPrefs::SetDefault("Coins", 0);
    EXPECT_EQ(PlayerPrefs::AddInt("Coins", 50), 50);  // a race's coins
    EXPECT_FALSE(PlayerPrefs::SetMax("Best ScoreCity", 0));
    EXPECT_TRUE(PlayerPrefs::SetMax("Best ScoreCity", 200));
    PlayerPrefs::SetInt("New", 1);
    const auto t0 = Clock::now();
    PlayerPrefs::Tick();
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(200)) << "a frame waited for the lock";
    EXPECT_FALSE(PlayerPrefs::Loaded());
    Release(holder);
    EXPECT_EQ(InFile("Coins"), 100);  // nothing went over it while it could not be read

    PlayerPrefs::Tick();
    EXPECT_TRUE(PlayerPrefs::Loaded());
    EXPECT_TRUE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 150);
    EXPECT_EQ(PlayerPrefs::GetInt("Best ScoreCity"), 500);
    EXPECT_EQ(PlayerPrefs::GetInt("Current Car"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("New"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("First Gift Time"), "638712345678901234");
    PlayerPrefs::Close();
    EXPECT_EQ(InFile("Coins"), 150);
    EXPECT_EQ(InFile("Best ScoreCity"), 500);
    EXPECT_EQ(InFile("Current Car"), 3);
    EXPECT_EQ(InFile("New"), 1);
    EXPECT_TRUE(MovedAside().empty());
}

// What the game says at its end about values it could not save is what holds then: a lock that has ended is
// no reason (the store is read and written at the close), one still held is, with the count spelt right.
TEST_F(StoreFaults, TheCloseSaysWhatHoldsAtTheEnd) {
    for (const bool heldToTheEnd : {false, true}) {
        SCOPED_TRACE(heldToTheEnd ? "still locked" : "lock ended");
        MakeStore(false);
        PlayerPrefs::openWaitSeconds = 0.2;
        const pid_t holder = HoldLock();
        PlayerPrefs::Open(file);
        ASSERT_FALSE(PlayerPrefs::Loaded());
        PlayerPrefs::SetInt("Quality", 1);
        if (!heldToTheEnd) Release(holder);
        test::LogCapture log;
        PlayerPrefs::Close();
        if (heldToTheEnd) Release(holder);
        EXPECT_EQ(log.Count("could not be saved"), heldToTheEnd ? 1 : 0);
        EXPECT_EQ(log.Count("1 change could not be saved"), heldToTheEnd ? 1 : 0);
        EXPECT_EQ(log.Count("the file could not be read: another program holds the file locked"), heldToTheEnd ? 1 : 0);
        EXPECT_EQ(InFile("Quality"), heldToTheEnd ? std::nullopt : std::optional<int>(1));
        EXPECT_EQ(InFile("Coins"), 100);
        fs::remove(file);
    }
}

// A WAL store is readable while another connection writes, but a set cannot commit: the value stays readable, the
// notice state says why, and the write lands once the lock is gone.
TEST_F(StoreFaults, AWriteBlockedByALockIsKeptAndRetried) {
    MakeStore();
    ASSERT_FALSE(PlayerPrefs::Open(file));
    const pid_t holder = HoldLock();
    PlayerPrefs::SetInt("Coins", 150);
    EXPECT_FALSE(PlayerPrefs::CanSaveNow());
    EXPECT_NE(PlayerPrefs::Problem().find("locked"), std::string::npos);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 150);
    {
        PlayerPrefs::Transaction t;
        PlayerPrefs::SetInt("Spins", 1);
        PlayerPrefs::SetInt("Coins", 50);
    }
    PlayerPrefs::Tick();  // still held: fails fast, still waiting
    EXPECT_FALSE(PlayerPrefs::CanSaveNow());
    Release(holder);
    PlayerPrefs::Tick();
    EXPECT_TRUE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(InFile("Coins"), 50);
    EXPECT_EQ(InFile("Spins"), 1);
    EXPECT_TRUE(MovedAside().empty());
}

TEST_F(StoreFaults, AFullDiskKeepsEveryValueReadableAndSavesOnceThereIsRoom) {
    MakeStore();
    test::FaultVfs vfs;
    ASSERT_FALSE(PlayerPrefs::Open(file));
    test::FaultVfs::diskFull = true;
    PlayerPrefs::SetInt("Coins", 175);
    PlayerPrefs::SetInt("RaceCount", 3);
    PlayerPrefs::DeleteKey("First Gift Time");
    EXPECT_FALSE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(PlayerPrefs::Problem(), "the disk is full");
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 175);
    EXPECT_FALSE(PlayerPrefs::HasKey("First Gift Time"));
    PlayerPrefs::Tick();
    EXPECT_FALSE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(InFile("Coins"), 100);  // nothing half-written

    test::FaultVfs::diskFull = false;
    PlayerPrefs::Tick();
    EXPECT_TRUE(PlayerPrefs::CanSaveNow());
    PlayerPrefs::Close();
    ASSERT_FALSE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 175);
    EXPECT_EQ(PlayerPrefs::GetInt("RaceCount"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("First Gift Time"));
    EXPECT_TRUE(MovedAside().empty());
}

// A full disk at the very first start: there is no store and none can be made; the session still plays.
TEST_F(StoreFaults, AFullDiskAtTheFirstStartCreatesTheStoreLater) {
    test::FaultVfs vfs;
    test::FaultVfs::diskFull = true;
    EXPECT_FALSE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("GameStartedFirstTime", 1);
    EXPECT_FALSE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(PlayerPrefs::GetInt("GameStartedFirstTime"), 1);
    test::FaultVfs::diskFull = false;
    PlayerPrefs::Tick();
    EXPECT_TRUE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(InFile("GameStartedFirstTime"), 1);
    EXPECT_TRUE(MovedAside().empty());
}

// A full disk when the game starts: the store's shared-memory index cannot be made again (it went with the last
// close), yet the file is read as it lies; the values shown are the player's and are saved once there is room.
TEST_F(StoreFaults, AFullDiskAtStartStillReadsTheStoreAndSavesLater) {
    MakeStore();
    test::FaultVfs vfs;
    test::FaultVfs::diskFull = true;
    EXPECT_FALSE(PlayerPrefs::Open(file));
    EXPECT_TRUE(PlayerPrefs::Loaded());
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100);
    EXPECT_EQ(PlayerPrefs::GetString("First Gift Time"), "638712345678901234");
    EXPECT_FALSE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(PlayerPrefs::Problem(), "the disk is full");
    EXPECT_EQ(PlayerPrefs::AddInt("Coins", -30), 70);
    PlayerPrefs::Tick();
    EXPECT_EQ(InFile("Coins"), 100);
    test::FaultVfs::diskFull = false;
    PlayerPrefs::Tick();
    EXPECT_TRUE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(InFile("Coins"), 70);
    EXPECT_TRUE(MovedAside().empty());
}

// Read-only at open: the values read, the problem known before anything is set, and the file writable again later
// is used through a new connection.
TEST_F(StoreFaults, AReadOnlyStoreIsReadAndWrittenOnceItCanBe) {
    MakeStore();
    test::FaultVfs vfs;
    test::FaultVfs::readOnly = true;
    EXPECT_FALSE(PlayerPrefs::Open(file));
    EXPECT_TRUE(PlayerPrefs::Loaded());
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100);
    EXPECT_EQ(PlayerPrefs::GetString("First Gift Time"), "638712345678901234");
    EXPECT_FALSE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(PlayerPrefs::Problem(), "the file is read-only");
    PlayerPrefs::SetInt("Coins", 90);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 90);
    EXPECT_EQ(InFile("Coins"), 100);
    test::FaultVfs::readOnly = false;
    PlayerPrefs::SetInt("Quality", 1);  // the next set tries again too
    EXPECT_TRUE(PlayerPrefs::CanSaveNow());
    EXPECT_EQ(InFile("Coins"), 90);
    EXPECT_EQ(InFile("Quality"), 1);
}

// A damaged store goes aside whole: its write-ahead log and index are renamed with it, never deleted.
TEST_F(StoreFaults, ADamagedStoreMovesAsideWithItsLogFiles) {
    {
        std::ofstream(file, std::ios::binary) << std::string(8192, 'x');
        std::ofstream(fs::path(file.string() + "-wal"), std::ios::binary) << "log of a damaged store";
        std::ofstream(fs::path(file.string() + "-shm"), std::ios::binary) << std::string(100, '\0');
    }
    auto aside = PlayerPrefs::Open(file);
    ASSERT_TRUE(aside);
    EXPECT_TRUE(fs::exists(*aside));
    std::ifstream wal(aside->string() + "-wal");
    std::string text;
    std::getline(wal, text);
    EXPECT_EQ(text, "log of a damaged store");
    EXPECT_TRUE(fs::exists(aside->string() + "-shm"));
    EXPECT_TRUE(PlayerPrefs::CanSaveNow());
    PlayerPrefs::SetInt("Coins", 5);
    EXPECT_EQ(InFile("Coins"), 5);
}

// One damaged page (a few bytes over the start of the third page) fails the check, but the rows can still be read:
// every one of them goes into the fresh store, and the count kept and lost is known.
TEST_F(StoreFaults, ADamagedStoreGivesEveryReadableValueToTheFreshOne) {
    ASSERT_FALSE(PlayerPrefs::Open(file));
    {
        PlayerPrefs::Transaction all;
        for (int i = 0; i < 300; ++i) PlayerPrefs::SetInt("Car" + std::to_string(i) + "Has Quest", i);
        PlayerPrefs::SetString("First Gift Time", "638712345678901234");
    }
    PlayerPrefs::Close();
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(8192);
        f.write("\xff\xff\xff\xff\xff\xff", 6);
    }
    auto aside = PlayerPrefs::Open(file);
    ASSERT_TRUE(aside) << "the check must find the damage";
    const PlayerPrefs::Salvage salvage = PlayerPrefs::LastSalvage();
    EXPECT_GT(salvage.kept, 0);
    EXPECT_EQ(salvage.kept + salvage.lost, 301);
    EXPECT_EQ(PlayerPrefs::GetString("First Gift Time"), "638712345678901234");
    int read = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string key = "Car" + std::to_string(i) + "Has Quest";
        if (!PlayerPrefs::HasKey(key)) continue;
        EXPECT_EQ(PlayerPrefs::GetInt(key), i) << key;
        EXPECT_EQ(InFile(key), i) << "not in the fresh store: " << key;
        ++read;
    }
    EXPECT_EQ(read + 1, salvage.kept);
    EXPECT_TRUE(fs::exists(*aside));
}

// A database of some other program under the store's name is neither damaged nor a disk fault: it is said so,
// left as it is and never written over.
TEST_F(StoreFaults, AForeignDatabaseIsNamedAsSuchAndLeftAlone) {
    Sql("CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES('Coins', 'x')");
    EXPECT_FALSE(PlayerPrefs::Open(file));
    EXPECT_FALSE(PlayerPrefs::Loaded());
    EXPECT_EQ(PlayerPrefs::Problem(), "the file is not this game's saved progress");
    PlayerPrefs::SetInt("Coins", 5);
    PlayerPrefs::Close();
    EXPECT_TRUE(MovedAside().empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "SELECT name, value FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The prefs command's mode: a damaged store is reported, never moved.
TEST_F(StoreFaults, AToolNeverMovesOrCreatesTheStore) {
    std::ofstream(file, std::ios::binary) << std::string(8192, 'x');
    EXPECT_FALSE(PlayerPrefs::Open(file, PlayerPrefs::OpenMode::Tool));
    EXPECT_FALSE(PlayerPrefs::Loaded());
    EXPECT_EQ(PlayerPrefs::Problem(), "the file is damaged");
    EXPECT_TRUE(MovedAside().empty());
    PlayerPrefs::Close();
    const fs::path absent = dir / "none" / "progress.db";
    EXPECT_FALSE(PlayerPrefs::Open(absent, PlayerPrefs::OpenMode::Tool));
    EXPECT_TRUE(PlayerPrefs::Loaded());
    EXPECT_FALSE(fs::exists(absent.parent_path()));
    PlayerPrefs::SetInt("A", 1);  // a write creates it
    EXPECT_TRUE(fs::exists(absent));
}

// Another process's writes (the prefs command beside a running game) are picked up for the keys this process did
// not change, and are never written back over.
TEST_F(StoreFaults, OutsideWritesAreReadInAndNeverUndone) {
    MakeStore();
    ASSERT_FALSE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("RaceCount", 4);
    Sql("INSERT INTO prefs(key, ival) VALUES('Hardness', 2) ON CONFLICT(key) DO UPDATE SET ival = 2;"
        "UPDATE prefs SET ival = 900 WHERE key = 'Coins'; UPDATE prefs SET ival = 40 WHERE key = 'RaceCount';"
        "DELETE FROM prefs WHERE key = 'First Gift Time'");
    PlayerPrefs::SetInt("Quality", 1);  // a later change of another key writes that key alone
    EXPECT_EQ(InFile("Coins"), 900);
    EXPECT_EQ(InFile("RaceCount"), 40);
    PlayerPrefs::PickUpOutsideChanges();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 900);
    EXPECT_EQ(PlayerPrefs::GetInt("Hardness"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("First Gift Time"));
    EXPECT_EQ(PlayerPrefs::GetInt("RaceCount"), 40);
    PlayerPrefs::SetInt("RaceCount", 41);  // this process's own change wins from here on
    PlayerPrefs::Close();
    EXPECT_EQ(InFile("Coins"), 900);
    EXPECT_EQ(InFile("Hardness"), 2);
    EXPECT_EQ(InFile("RaceCount"), 41);
}

}  // namespace
