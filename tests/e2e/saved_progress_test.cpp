// The real program on a machine that misbehaves: a second game on one data directory, the prefs command beside a
// running game, first starts at the same moment, a store that cannot be written (read-only, full disk, a data
// directory that is a file) and a trace to a full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "ProgramRun.h"

using namespace vx::e2e;
namespace fs = std::filesystem;

namespace {

// Starts the program in the background, its output thrown away.
pid_t Start(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::string bin = VX_BINARY;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            ::dup2(::fileno(null), 1);
            ::dup2(::fileno(null), 2);
        }
        ::execv(bin.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> Prefs(std::vector<std::string> a, const std::string& dir) {
    a.insert(a.begin(), "prefs");
    a.push_back("--data-dir");
    a.push_back(dir);
    return a;
}

int DamagedFiles(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().find("damaged") != std::string::npos;
    return n;
}

// Whether this machine lets the tests make a private mount (root in a container that allows it): then a read-only
// directory and a full disk can be real instead of imitated.
bool PrivateMountsWork() {
    static const int works = std::system("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' >/dev/null 2>&1");
    return works == 0;
}

// Runs the program inside a mount namespace of its own after `setup` (shell commands, $DIR the data directory),
// so that whatever is mounted goes away with it.
ProgramResult RunMounted(const std::string& setup, const std::string& dir, const std::vector<std::string>& args) {
    std::string inner = "DIR=" + Quote(dir) + "; " + setup + " && exec " + Quote(VX_BINARY);
    for (auto& a : args) inner += " " + Quote(a);
    const fs::path errFile = fs::temp_directory_path() / ("vx-e2e-mounted-" + std::to_string(::getpid()));
    const std::string cmd = "unshare -m sh -c " + Quote(inner) + " 2>" + Quote(errFile.string()) + " </dev/null";
    ProgramResult r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = ::pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::ifstream err(errFile);
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    fs::remove(errFile);
    return r;
}

TEST(SavedProgress, ASecondGameOnOneDataDirectoryExits2AndThePrefsCommandStillWorks) {
    TempDir dir("instance");
    const pid_t first = Start({"--headless", "--scene", "Demo", "--frames", "100000000", "--data-dir", dir.str()});
    // The first game holds the lock once it has written its process id into the lock file.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        std::ifstream lock(dir.path / "vrellix.lock");
        std::string pid;
        if ((lock >> pid) && pid == std::to_string(first)) break;
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the first game did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto second = RunProgram({"--headless", "--scene", "Demo", "--frames", "10", "--data-dir", dir.str()});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find("already running with the data directory " + dir.str()), std::string::npos) << second.err;
    EXPECT_NE(second.err.find(std::to_string(first)), std::string::npos) << "names the running process";

    EXPECT_EQ(RunProgram(Prefs({"set", "Hardness", "2"}, dir.str())).exitCode, 0);
    EXPECT_EQ(RunProgram(Prefs({"get", "Hardness"}, dir.str())).out, "2\n");
    ::kill(first, SIGTERM);
    Wait(first);
    // The game that ran beside it wrote back nothing it did not change, and the directory is free again.
    EXPECT_EQ(RunProgram(Prefs({"get", "Hardness"}, dir.str())).out, "2\n");
    EXPECT_EQ(RunProgram({"--headless", "--scene", "Demo", "--frames", "10", "--data-dir", dir.str()}).exitCode, 0);
}

// Games and prefs commands started at one moment on a fresh directory: one game runs, the other says so, the
// command's value is kept, and no store is ever taken for damaged.
TEST(SavedProgress, SimultaneousFirstStartsNeverMoveAStoreAside) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        TempDir dir("firststart");
        const pid_t a = Start({"--headless", "--scene", "Demo", "--frames", "200", "--data-dir", dir.str()});
        const pid_t b = Start({"--headless", "--scene", "Demo", "--frames", "200", "--data-dir", dir.str()});
        const pid_t p = Start(Prefs({"set", "Coins", std::to_string(100 + round)}, dir.str()));
        const int ca = Wait(a), cb = Wait(b), cp = Wait(p);
        EXPECT_EQ(cp, 0);
        EXPECT_TRUE((ca == 0 || ca == 2) && (cb == 0 || cb == 2) && (ca == 0 || cb == 0)) << ca << " " << cb;
        EXPECT_EQ(DamagedFiles(dir.path), 0);
        EXPECT_EQ(RunProgram(Prefs({"get", "Coins"}, dir.str())).out, std::to_string(100 + round) + "\n");
    }
}

TEST(SavedProgress, PrefsSetExits1WhenNothingWasStored) {
    {
        SCOPED_TRACE("data directory is a file");
        TempDir dir("dirfile");
        const std::string notDir = (dir.path / "file").string();
        std::ofstream(notDir) << "x";
        auto r = RunProgram(Prefs({"set", "Coins", "5"}, notDir));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("nothing was stored"), std::string::npos) << r.err;
    }
    if (!PrivateMountsWork()) GTEST_SKIP() << "no private mounts here: the read-only and full-disk cases need them";
    {
        SCOPED_TRACE("read-only directory");
        TempDir dir("readonly");
        ASSERT_EQ(RunProgram(Prefs({"set", "Coins", "5"}, dir.str())).exitCode, 0);
        auto r = RunMounted("mount --bind \"$DIR\" \"$DIR\" && mount -o remount,bind,ro \"$DIR\"", dir.str(),
                            Prefs({"set", "Coins", "6"}, dir.str()));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("nothing was stored"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("tried again"), std::string::npos) << "a one-shot command tries nothing later: " << r.err;
        // Reading still works there, and the file holds what it held.
        auto get = RunMounted("mount --bind \"$DIR\" \"$DIR\" && mount -o remount,bind,ro \"$DIR\"", dir.str(),
                              Prefs({"get", "Coins"}, dir.str()));
        EXPECT_EQ(get.out, "5\n") << get.err;
        EXPECT_EQ(RunProgram(Prefs({"get", "Coins"}, dir.str())).out, "5\n");
        EXPECT_EQ(DamagedFiles(dir.path), 0);
    }
    {
        SCOPED_TRACE("full disk");
        TempDir dir("fulldisk");
        // A small disk with a store on it, then filled to the last byte.
        auto r = RunMounted(
            "mount -t tmpfs -o size=512k tmpfs \"$DIR\" && " + Quote(VX_BINARY) +
                " prefs set Coins 5 --data-dir \"$DIR\" && (dd if=/dev/zero of=\"$DIR/fill\" bs=4k 2>/dev/null; true)",
            dir.str(), Prefs({"set", "Coins", "6"}, dir.str()));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("the disk is full"), std::string::npos) << r.err;
    }
}

// The keys and values `prefs list` prints, one line each.
std::set<std::string> Listed(const std::string& dir) {
    std::set<std::string> lines;
    for (const std::string& line : RunProgram(Prefs({"list"}, dir)).outLines()) lines.insert(line);
    return lines;
}

TEST(SavedProgress, PrefsListFailsOnAStoreThatIsNotAFile) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "directory");
        TempDir dir("notfile");
        const fs::path store = dir.path / "progress.db";
        if (fifo)
            ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
        else
            fs::create_directories(store);
        auto r = RunProgram(Prefs({"list"}, dir.str()));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(fifo ? "not a regular file" : "is a directory"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        // The game leaves it as it is too.
        EXPECT_EQ(RunProgram({"--headless", "--scene", "MainMenu", "--frames", "5", "--data-dir", dir.str()}).exitCode,
                  0);
        EXPECT_EQ(fifo ? fs::is_fifo(store) : fs::is_directory(store), true);
    }
}

// A few bytes over one page of a played store: the game moves the file aside, yet keeps every value it can read.
TEST(SavedProgress, ADamagedPageLosesNoValueThatCanStillBeRead) {
    TempDir dir("salvage");
    ASSERT_EQ(RunProgram({"--headless", "--scene", "MainMenu", "--frames", "30", "--data-dir", dir.str()}).exitCode, 0);
    ASSERT_EQ(RunProgram(Prefs({"set", "Coins", "1234"}, dir.str())).exitCode, 0);
    const std::set<std::string> before = Listed(dir.str());
    ASSERT_GT(fs::file_size(dir.path / "progress.db"), 8192u + 6u) << "the store is too small for the case";
    {
        std::fstream f(dir.path / "progress.db", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(8192);
        f.write("\xde\xad\xbe\xef\x00\x01", 6);
    }
    auto r = RunProgram({"--headless", "--scene", "Settings", "--frames", "5", "--data-dir", dir.str()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GE(DamagedFiles(dir.path), 1) << "moved aside, with its log files: " << r.err;
    EXPECT_NE(r.err.find("could still be read"), std::string::npos) << r.err;
    EXPECT_EQ(RunProgram(Prefs({"get", "Coins"}, dir.str())).out, "1234\n");
    EXPECT_EQ(Listed(dir.str()), before);
}

// Umask 000 takes nothing from the player's privacy: the directory is 0700 and every file in it 0600, the store's
// write-ahead log and index included (looked at while the game runs).
TEST(SavedProgress, TheDataDirectoryAndItsFilesAreThePlayersAlone) {
    TempDir parent("modes");
    const fs::path dir = parent.path / "vrellix";
    const mode_t old = ::umask(0);
    const pid_t game =
        Start({"--headless", "--scene", "MainMenu", "--frames", "100000000", "--data-dir", dir.string()});
    ::umask(old);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(fs::exists(dir / "progress.db-wal") && fs::exists(dir / "progress.db-shm") &&
             fs::exists(dir / "leaderboards.db"))) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the game did not make its files";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto modeOf = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(modeOf(dir), 0700u);
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        EXPECT_EQ(modeOf(e.path()), 0600u) << e.path();
        ++files;
    }
    EXPECT_GE(files, 5);
    ::kill(game, SIGTERM);
    Wait(game);
}

// A store on a read-only directory or a full disk when the game starts: the player's coins are shown, not 0.
TEST(SavedProgress, AStoreThatCannotBeWrittenAtTheStartIsStillThePlayers) {
    if (!PrivateMountsWork()) GTEST_SKIP() << "no private mounts here";
    const std::vector<std::string> menu = {"--headless", "--scene", "MainMenu", "--frames", "30"};
    auto withDir = [&](const std::string& d) {
        auto a = menu;
        a.push_back("--data-dir");
        a.push_back(d);
        return a;
    };
    {
        SCOPED_TRACE("read-only directory");
        TempDir dir("startro");
        ASSERT_EQ(RunProgram(withDir(dir.str())).exitCode, 0);
        ASSERT_EQ(RunProgram(Prefs({"set", "Coins", "777"}, dir.str())).exitCode, 0);
        auto r = RunMounted("mount --bind \"$DIR\" \"$DIR\" && mount -o remount,bind,ro \"$DIR\"", dir.str(),
                            withDir(dir.str()));
        EXPECT_EQ(r.summary().value("coins", -1), 777) << r.err;
        EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
        EXPECT_EQ(RunProgram(Prefs({"get", "Coins"}, dir.str())).out, "777\n");
    }
    {
        SCOPED_TRACE("read-only directory after a killed game: the last values only in the log, no index");
        TempDir dir("startrolog");
        const pid_t game =
            Start({"--headless", "--scene", "MainMenu", "--frames", "100000000", "--data-dir", dir.str()});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(dir.path / "progress.db-wal")) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the game did not start";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(RunProgram(Prefs({"set", "Coins", "888"}, dir.str())).exitCode, 0);
        ::kill(game, SIGKILL);
        Wait(game);
        fs::remove(dir.path / "progress.db-shm");
        auto r = RunMounted("mount --bind \"$DIR\" \"$DIR\" && mount -o remount,bind,ro \"$DIR\"", dir.str(),
                            withDir(dir.str()));
        EXPECT_EQ(r.summary().value("coins", -1), 888) << r.err;
        EXPECT_EQ(RunProgram(Prefs({"get", "Coins"}, dir.str())).out, "888\n");
    }
    {
        SCOPED_TRACE("full disk");
        TempDir dir("startfull");
        auto r = RunMounted("mount -t tmpfs -o size=512k tmpfs \"$DIR\" && " + Quote(VX_BINARY) +
                                " prefs set Coins 777 --data-dir \"$DIR\" >/dev/null && (dd if=/dev/zero "
                                "of=\"$DIR/fill\" bs=4k 2>/dev/null; true)",
                            dir.str(), withDir(dir.str()));
        EXPECT_EQ(r.summary().value("coins", -1), 777) << r.err;
        EXPECT_NE(r.err.find("the disk is full"), std::string::npos) << r.err;
    }
}

TEST(SavedProgress, ATraceThatCannotBeWrittenStopsTheRun) {
    TempDir dir("trace");
    auto r = RunProgram(
        {"--headless", "--scene", "Demo", "--frames", "400", "--trace", "/dev/full", "--data-dir", dir.str()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write trace file /dev/full"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << "no summary for a run that was cut short";
}

}  // namespace
