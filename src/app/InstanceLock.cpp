#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/PrivateFiles.h"

namespace vx {

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

InstanceLock::Result InstanceLock::Acquire(const std::filesystem::path& dataDir, std::string& detail) {
    Release();
    std::error_code ec;
    PrivateFiles::CreateDirectories(dataDir, ec);
    const std::filesystem::path file = dataDir / kFileName;
    // Close-on-exec: a program the game starts (a browser for a link) must not inherit the lock and keep it.
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, PrivateFiles::kFileMode);
    // A lock file on a read-only disk still locks (flock needs no write access); two games there still collide.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        detail = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            char buf[32] = {};
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            detail.clear();
            for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) detail.push_back(buf[i]);
            Release();
            return Result::HeldElsewhere;
        }
        detail = "cannot lock " + file.string() + ": " + std::strerror(err);
        Release();
        return Result::Unavailable;
    }
    // The holder's process id, for the message a second start prints.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The lock holds without the note when the file cannot be written.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    return Result::Acquired;
}

}  // namespace vx
