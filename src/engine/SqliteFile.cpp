/*
 * Supports SQLite stores with checks and file handling, and keeps no state between calls. Check
 * tests a database and returns a result code, which Classify turns into a kind of fault and
 * Describe into a phrase. MoveAside renames a store together with its logs so that a fresh one can
 * take its place.
 */
#include "engine/SqliteFile.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>
#include <utility>
#include <vector>

namespace vx {

SqliteFile::Fault SqliteFile::Classify(int rc) {
    // The low byte of an extended code is its primary code, so one case covers all variants.
    // Whatever is not listed, running out of memory included, counts as Unwritable.
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW:
            return Fault::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Fault::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Fault::Locked;
        default:
            return Fault::Unwritable;
    }
}

const char* SqliteFile::Describe(int rc) {
    // The shared-memory index could not grow: the disk is out of room.
    if (rc == SQLITE_IOERR_SHMSIZE) return "the disk is full";
    // Extended codes have to be compared before the mask: this one is 1544, and 1544 & 0xff is 8,
    // plain SQLITE_READONLY, which would blame the file and not the folder.
    if (rc == SQLITE_READONLY_DIRECTORY) return "the folder is read-only";
    switch (rc & 0xff) {
        case SQLITE_OK:
            return "nothing is wrong";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_READONLY:
            return "the file is read-only";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program holds the file locked";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "the file is damaged";
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "the file cannot be opened";
        case SQLITE_NOMEM:
            return "memory ran out";
        default:
            return "the disk reported an error";
    }
}

int SqliteFile::Check(sqlite3* db, bool quick, std::string& detail) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, quick ? "PRAGMA quick_check" : "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        detail = sqlite3_errmsg(db);
        // Message and code belong to the connection's latest call, so both are read before the
        // statement is finalized.
        rc = sqlite3_extended_errcode(db);
        sqlite3_finalize(st);
        return rc;
    }
    detail.clear();
    bool sound = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::string line = text ? text : "";
        if (line == "ok") {
            sound = true;
        } else if (detail.size() < 400) {
            // A badly damaged file can report many rows. Once detail holds 400 bytes no more are
            // added, though the last one may run past that.
            detail += (detail.empty() ? "" : "; ") + line;
        }
    }
    if (rc != SQLITE_DONE) {
        detail = sqlite3_errmsg(db);
        rc = sqlite3_extended_errcode(db);
        sqlite3_finalize(st);
        // A step that failed must not come back as success, whatever the connection reports.
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    sqlite3_finalize(st);
    if (sound && detail.empty()) return SQLITE_OK;
    if (detail.empty()) detail = "the check found nothing to report";
    return SQLITE_CORRUPT;
}

std::optional<std::filesystem::path> SqliteFile::MoveAside(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        why = "there is no file to move";
        return std::nullopt;
    }
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = file;
    // += adds to the file name where /= would add a folder level, so the store stays in its
    // directory and the rename stays on one file system.
    aside += ".damaged-" + std::to_string(stamp);
    // Two damaged files in one second keep their own names.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(stamp) + "." + std::to_string(n);
    }
    // All three move or none: a write-ahead log left beside a fresh store, or a main file parted from its log,
    // would read as some other state.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> done;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path from = file, to = aside;
        from += suffix;
        to += suffix;
        // The empty suffix is the main file, which was found above; the two logs exist only at
        // times, and a missing one is no failure.
        if (*suffix && !std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, to, ec);
        if (ec) {
            why = "cannot rename " + from.string() + ": " + ec.message();
            // Undone in reverse order. This reuses ec, so the reason has to be written into why
            // beforehand.
            for (auto it = done.rbegin(); it != done.rend(); ++it) std::filesystem::rename(it->second, it->first, ec);
            return std::nullopt;
        }
        done.emplace_back(from, to);
    }
    return aside;
}

// By default the last connection to close copies the write-ahead log into the main file and
// deletes it. The first setting stops the copying and the second the deleting, and both apply to
// this connection alone.
void SqliteFile::KeepLogsOnClose(sqlite3* db, bool keep) {
    int on = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
}

bool SqliteFile::HasContent(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // A missing file and an empty one, such as PrivateFiles::CreateFile makes, both count as
    // having no content.
    return !ec && size > 0;
}

}  // namespace vx
