#pragma once
#include <filesystem>
#include <string>

namespace vx {

// One game process per data directory: two games on one saved progress would each keep their own copy and the last
// write would win. The game holds an advisory lock (flock) on "<data dir>/vrellix.lock" for its whole life; the
// kernel drops it when the process ends, however it ends, so a crash never leaves a stale lock. The prefs command
// does not take it.
class InstanceLock {
public:
    static constexpr const char* kFileName = "vrellix.lock";
    enum class Result {
        Acquired,
        HeldElsewhere,  // another game runs with this data directory
        Unavailable,    // no lock file can be made there (read-only or missing directory): nothing to guard
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // `detail` says who holds it (the other process's id) or why there is no lock.
    Result Acquire(const std::filesystem::path& dataDir, std::string& detail);
    void Release();

private:
    int fd = -1;
};

}  // namespace vx
