/*
 * Plays a replay file in a second copy of the running program and collects its exit code. Start
 * spawns the child; Poll, or Start itself in a headless run, reaps it and passes the status to
 * Ended, which frees the slot for the next playback.
 */
#include "app/ReplayWatch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "engine/Log.h"

extern char** environ;

namespace vx {

namespace {
// Shared by all instances and not reset by Start, so the earlier code stays until another playback
// ends.
std::optional<int> exitCode;
}  // namespace

std::optional<int> ReplayWatch::lastExit() { return exitCode; }

bool ReplayWatch::Start(const std::filesystem::path& file, bool headless, bool mute) {
    Poll();
    if (child > 0 || file.empty()) return false;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        Log::Warn("the race cannot be watched: the program's own file is unknown ({})", ec.message());
        return false;
    }
    std::vector<std::string> args = {self.string(), "--replay", file.string()};
    if (headless) args.emplace_back("--headless");
    if (mute) args.emplace_back("--mute");
    std::vector<char*> argv;
    // These pointers lead into args, which must stay unchanged until posix_spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The playback's summary is not this run's: it goes nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int err = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        // A failed spawn leaves the pid unspecified; -1 keeps Poll from waiting on it.
        child = -1;
        Log::Warn("the race cannot be watched: {}", std::strerror(err));
        return false;
    }
    Log::Info("watching {} (process {})", Printable(file.string()), child);
    if (headless) {
        int status = 0;
        if (waitpid(child, &status, 0) == child) Ended(status);
    }
    return true;
}

void ReplayWatch::Poll() {
    if (child <= 0) return;
    int status = 0;
    // With WNOHANG a running child yields 0, so the frame goes on.
    if (waitpid(child, &status, WNOHANG) == child) Ended(status);
}

void ReplayWatch::Ended(int status) {
    child = -1;
    // Death by signal becomes 128 plus its number, as in a shell: SIGKILL (9) gives 137.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (*exitCode != 0) Log::Warn("the playback of the race ended with code {}", *exitCode);
}

ReplayWatch::~ReplayWatch() {
    // A playback still open outlives this run on its own; it is reaped by the system.
    Poll();
}

}  // namespace vx
