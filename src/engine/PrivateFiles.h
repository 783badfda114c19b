#pragma once
// The player's data directory and the files in it are the player's alone (0700 and 0600, as the XDG base directory
// rules ask), whatever the umask: everything that makes a directory or a file there goes through these.
#include <filesystem>
#include <system_error>

namespace vx {

class PrivateFiles {
public:
    static constexpr unsigned kDirectoryMode = 0700;
    static constexpr unsigned kFileMode = 0600;
    // Creates the directory and every missing parent, each 0700; one that exists is left as it is.
    static bool CreateDirectories(const std::filesystem::path& dir, std::error_code& ec);
    // Creates an empty file 0600 (and its directory) when there is none, so that whatever opens it afterwards
    // (SQLite and the -wal and -shm files it makes with the same mode, a stream) finds it private. A file that
    // exists is left as it is. False with the reason when it could not be made.
    static bool CreateFile(const std::filesystem::path& file, std::error_code& ec);
};

}  // namespace vx
