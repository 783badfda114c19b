/*
 * Creates directories and empty files with fixed owner-only modes. CreateFile has
 * CreateDirectories make the parent path before it opens the file, and both count a target that is
 * already there as success. A failure comes back as false with the reason in the error code.
 */
#include "engine/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vx {

bool PrivateFiles::CreateDirectories(const std::filesystem::path& dir, std::error_code& ec) {
    ec.clear();
    if (dir.empty()) return true;
    // The missing part of the path, outermost first.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = dir; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        // A root path is its own parent, so without this the walk would never end.
        if (p == p.parent_path()) break;
    }
    ec.clear();
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), kDirectoryMode) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return false;
        }
        // The umask takes bits away from mkdir's mode; the mode is set as asked.
        ::chmod(it->c_str(), kDirectoryMode);
    }
    // mkdir also says EEXIST for a plain file of that name, so only this test proves a directory
    // is there.
    if (!std::filesystem::is_directory(dir, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

bool PrivateFiles::CreateFile(const std::filesystem::path& file, std::error_code& ec) {
    if (file.has_parent_path() && !CreateDirectories(file.parent_path(), ec)) return false;
    ec.clear();
    // O_EXCL refuses an existing name, so the fchmod below only ever touches a file made here.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        if (errno == EEXIST) return true;
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    ::fchmod(fd, kFileMode);
    ::close(fd);
    return true;
}

}  // namespace vx
