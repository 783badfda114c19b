#pragma once
// What the game's SQLite files (saved progress, leaderboards) share about faults: which ones mean the file is
// damaged, which ones pass, and how a damaged file is kept for support.
#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;

namespace vx {

class SqliteFile {
public:
    enum class Fault {
        None,
        Damaged,     // SQLite reports the file corrupt or not a database: the only reason to move it aside
        Locked,      // another connection holds it: wait and try again
        Unwritable,  // full disk, read-only file or directory, I/O error, cannot open: the file itself is fine
    };
    static Fault Classify(int resultCode);
    // Plain words for the player and the log ("the disk is full").
    static const char* Describe(int resultCode);

    // Runs PRAGMA integrity_check (or quick_check). Returns SQLITE_OK for a sound file, SQLITE_CORRUPT when the
    // check lists problems, else the error SQLite reported while reading; `detail` says what was found.
    static int Check(sqlite3* db, bool quick, std::string& detail);

    // Keeps a damaged store for support: renames the file and its -wal and -shm files together to
    // "<file>.damaged-<seconds>[-wal|-shm]" (never deletes any of them, so nothing not yet checkpointed is lost).
    // Returns the new name of the main file, or nothing with the reason when it could not be moved (or there was
    // no file to move).
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& why);

    // While a file is being checked: closing the connection must neither checkpoint into the file nor delete its
    // -wal and -shm (SQLite does both when the last connection closes), so that a damaged store keeps its log.
    static void KeepLogsOnClose(sqlite3* db, bool keep);

    // True when the file exists and holds something: a store that could not be read must then not be replaced.
    static bool HasContent(const std::filesystem::path& file);
};

}  // namespace vx
