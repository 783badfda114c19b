#include "engine/PlayerPrefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unordered_map>
#include <variant>

#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/PrivateFiles.h"
#include "engine/SqliteFile.h"

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;

struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using Value = std::variant<int, std::string>;
using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

// How long a write waits for another connection's lock before it counts as failed. A failed store is retried
// without waiting, so a frame never stalls more than once for it.
constexpr int kWriteWaitMs = 2000;

// Keys changed since the last commit. Their strings keep their room after a commit, so that a key set again (as a
// run sets the same few) costs no allocation.
class DirtyKeys {
public:
    bool contains(std::string_view key) const {
        return std::find(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count), key) !=
               keys.begin() + static_cast<std::ptrdiff_t>(count);
    }
    void insert(std::string_view key) {
        if (contains(key)) return;
        if (count == keys.size()) keys.emplace_back();
        keys[count++].assign(key);
    }
    void clear() { count = 0; }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    auto begin() const { return keys.begin(); }
    auto end() const { return keys.begin() + static_cast<std::ptrdiff_t>(count); }

private:
    std::vector<std::string> keys;
    std::size_t count = 0;
};

struct Store {
    Map values;
    // Keys changed since the last commit; `values` says what each is now (absent: deleted). Only these are written.
    DirtyKeys dirty;
    bool wipe = false;  // every key deleted since the last commit
    sqlite3* db = nullptr;
    sqlite3_stmt* upsertInt = nullptr;
    sqlite3_stmt* upsertText = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* version = nullptr;  // PRAGMA data_version: tells that another connection committed
    bool ready = false;               // the connection is set up for writing
    std::filesystem::path file;
    PlayerPrefs::OpenMode mode = PlayerPrefs::OpenMode::Game;
    // The file holds values that could not be read: the values here are not the file's, so none of them may be
    // written over it this session.
    bool keepOffFile = false;
    // The file exists but was held locked by another program for longer than the start waits: it is read later
    // (Tick), and until then nothing is written over it. Integer changes made meanwhile through AddInt, SetMax and
    // SetDefault are kept as what they meant, so that they apply to the file's values once it is read.
    bool unread = false;
    struct Meant {
        enum Kind { Add, Max, Default } kind;
        int64_t amount;
    };
    std::unordered_map<std::string, Meant, Hash, std::equal_to<>> meantWhileUnread;
    PlayerPrefs::Salvage salvage;
    int transactionDepth = 0;
    // Why the file was read as it lies (through a read-only connection, or a copy) at the last load; SQLITE_OK
    // when not.
    int readAsItLies = SQLITE_OK;
    std::filesystem::path readCopy;  // the temporary copy being read, removed once read
    int fault = SQLITE_OK;           // of the last failed write; SQLITE_OK while everything is saved
    std::string problem;
    Clock::time_point nextRetry{};
    int64_t dataVersion = -1;
};

Store& S() {
    static Store s;
    return s;
}

void CloseConnection(Store& s) {
    sqlite3_finalize(s.upsertInt);
    sqlite3_finalize(s.upsertText);
    sqlite3_finalize(s.remove);
    sqlite3_finalize(s.version);
    s.upsertInt = s.upsertText = s.remove = s.version = nullptr;
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.ready = false;
    s.dataVersion = -1;
}

void Reset(Store& s) {
    CloseConnection(s);
    s.values.clear();
    s.dirty.clear();
    s.wipe = false;
    s.file.clear();
    s.keepOffFile = false;
    s.unread = false;
    s.meantWhileUnread.clear();
    s.salvage = {};
    s.transactionDepth = 0;
    s.fault = SQLITE_OK;
    s.problem.clear();
}

int Fail(sqlite3* db, std::string& why) {
    why = db ? sqlite3_errmsg(db) : "cannot open";
    return db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
}

int Exec(sqlite3* db, const char* sql, std::string& why) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        return sqlite3_extended_errcode(db) != SQLITE_OK ? sqlite3_extended_errcode(db) : rc;
    }
    return SQLITE_OK;
}

// The connection's data version, through one statement prepared once per connection; -1 when it cannot be read
// now. Never waits for a lock: a look that finds the file busy looks again next time.
int64_t DataVersion(Store& s) {
    if (!s.db) return -1;
    if (!s.version && sqlite3_prepare_v2(s.db, "PRAGMA data_version", -1, &s.version, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s.version);
        s.version = nullptr;
        return -1;
    }
    sqlite3_busy_timeout(s.db, 0);
    int64_t v = -1;
    if (sqlite3_step(s.version) == SQLITE_ROW) v = sqlite3_column_int64(s.version, 0);
    sqlite3_reset(s.version);
    sqlite3_busy_timeout(s.db, kWriteWaitMs);
    return v;
}

// A row's value: text when the text column is set, else the integer.
void ReadRow(sqlite3_stmt* st, int keyColumn, Map& out) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, keyColumn));
    if (!k) return;
    if (sqlite3_column_type(st, keyColumn + 2) != SQLITE_NULL) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, keyColumn + 2));
        out[k] = std::string(text ? text : "");
    } else {
        // An integer column written by something else may hold any 64-bit value: it reads as the nearest int.
        const int64_t v = sqlite3_column_int64(st, keyColumn + 1);
        out[k] = static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }
}

// A file that is a database but not one of this game's stores (no such table column): neither damaged nor a disk
// fault, and never written over.
constexpr int kForeignSchema = -1;

// Every row of the file; a missing table is an empty store.
int ReadAll(sqlite3* db, Map& out, std::string& why) {
    out.clear();
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, ival, sval FROM prefs", -1, &all, nullptr);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        rc = sqlite3_extended_errcode(db);
        sqlite3_finalize(all);
        // A store created but never written has no table yet.
        if (why.rfind("no such table", 0) == 0) return SQLITE_OK;
        if (why.rfind("no such column", 0) == 0) return kForeignSchema;
        return rc;
    }
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) ReadRow(all, 0, out);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        rc = sqlite3_extended_errcode(db);
    } else {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(all);
    return rc;
}

// "file:" URI of a path, for opening options.
std::string FileUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(file).string()) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri.push_back(c);
        }
    }
    return uri;
}

// A WAL store in a directory this process cannot write has no -shm to share and cannot make one; when no log waits
// beside it either, the file alone is the whole store and is read as it lies.
// When a log with commits does wait beside it (a game that was killed), the file and its log are copied to a private
// temporary directory and the copy is read, log included: the values are then exactly the player's.
bool OpenAsItLies(Store& s) {
    std::filesystem::path wal = s.file;
    wal += "-wal";
    CloseConnection(s);
    if (SqliteFile::HasContent(wal)) {
        std::error_code ec;
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path(ec) / ("vrellix-read-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir, ec);
        const std::filesystem::path copy = dir / "progress.db";
        std::filesystem::path copyWal = copy;
        copyWal += "-wal";
        if (!PrivateFiles::CreateDirectories(dir, ec) || !std::filesystem::copy_file(s.file, copy, ec) ||
            !std::filesystem::copy_file(wal, copyWal, ec) ||
            sqlite3_open_v2(copy.c_str(), &s.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            CloseConnection(s);
            std::filesystem::remove_all(dir, ec);
            return false;
        }
        s.readCopy = dir;
        return true;
    }
    const std::string uri = FileUri(s.file) + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &s.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) return true;
    CloseConnection(s);
    return false;
}

// Opens the file (never creating it), checks it and reads every value into `out`. A lock held elsewhere is waited
// for up to `waitMs` at each step.
int Load(Store& s, Map& out, int waitMs, std::string& why) {
    CloseConnection(s);
    out.clear();
    if (sqlite3_open_v2(s.file.c_str(), &s.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const int rc = Fail(s.db, why);
        CloseConnection(s);
        return rc;
    }
    sqlite3_busy_timeout(s.db, waitMs);
    SqliteFile::KeepLogsOnClose(s.db, true);
    int rc = SqliteFile::Check(s.db, false, why);
    // A store that can be read but not written to (no room for its shared-memory index on a full disk, a
    // read-only directory): read as it lies.
    s.readAsItLies = SQLITE_OK;
    if (SqliteFile::Classify(rc) == SqliteFile::Fault::Unwritable && OpenAsItLies(s)) {
        // A directory this process cannot write is what kept the index from being made.
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::absolute(s.file, ec).parent_path();
        s.readAsItLies = ::access(dir.c_str(), W_OK) != 0 ? SQLITE_READONLY_DIRECTORY : rc;
        if (s.db) sqlite3_busy_timeout(s.db, waitMs);
        rc = SqliteFile::Check(s.db, false, why);
    }
    if (rc == SQLITE_OK) rc = ReadAll(s.db, out, why);
    if (!s.readCopy.empty()) {
        // The copy has been read; writes go to the real file once it can take them.
        CloseConnection(s);
        std::error_code ec;
        std::filesystem::remove_all(s.readCopy, ec);
        s.readCopy.clear();
        return rc;
    }
    if (rc == SQLITE_OK) {
        s.dataVersion = DataVersion(s);
        SqliteFile::KeepLogsOnClose(s.db, false);
    }
    if (s.db) sqlite3_busy_timeout(s.db, kWriteWaitMs);
    return rc;
}

// Every value of a damaged store that can still be read: the rows of a whole scan, then, when the scan breaks
// off, each key the key index still lists, looked up by itself. `lost`: keys listed but unreadable.
void SalvageValues(const std::filesystem::path& file, Map& out, int& lost) {
    out.clear();
    lost = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    // The damaged file goes aside as it is, its log included.
    SqliteFile::KeepLogsOnClose(db, true);
    sqlite3_stmt* st = nullptr;
    bool whole = false;
    if (sqlite3_prepare_v2(db, "SELECT key, ival, sval FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) ReadRow(st, 0, out);
        whole = rc == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (!whole && sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_stmt* one = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, ival, sval FROM prefs WHERE key = ?1", -1, &one, nullptr);
        while (one && sqlite3_step(st) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!k || out.find(std::string_view(k)) != out.end()) continue;
            sqlite3_bind_text(one, 1, k, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(one) == SQLITE_ROW)
                ReadRow(one, 0, out);
            else
                ++lost;
            sqlite3_reset(one);
        }
        sqlite3_finalize(one);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Makes the connection ready for writes, opening (and creating) the file when there is none.
int Prepare(Store& s, std::string& why) {
    if (s.ready) return SQLITE_OK;
    if (!s.db) {
        // Made 0600 before SQLite opens it: its -wal and -shm files take the same mode.
        std::error_code ec;
        if (!PrivateFiles::CreateFile(s.file, ec)) {
            why = "cannot create " + s.file.string() + ": " + ec.message();
            return ec == std::errc::no_space_on_device ? SQLITE_FULL : SQLITE_CANTOPEN;
        }
        if (sqlite3_open_v2(s.file.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            const int rc = Fail(s.db, why);
            CloseConnection(s);
            return rc;
        }
        sqlite3_busy_timeout(s.db, kWriteWaitMs);
        s.dataVersion = DataVersion(s);
    }
    // A file the system will not let this process write (the connection then opens it read-only).
    if (sqlite3_db_readonly(s.db, "main") == 1) {
        why = "attempt to write a readonly database";
        return SQLITE_READONLY;
    }
    // WAL with synchronous NORMAL: a committed set survives the process being killed; Save() checkpoints it.
    int rc = Exec(s.db, "PRAGMA journal_mode=WAL", why);
    if (rc == SQLITE_OK) rc = Exec(s.db, "PRAGMA synchronous=NORMAL", why);
    if (rc == SQLITE_OK)
        rc =
            Exec(s.db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)", why);
    if (rc != SQLITE_OK) return rc;
    const bool ok = sqlite3_prepare_v2(s.db,
                                       "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, NULL) "
                                       "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = NULL",
                                       -1, &s.upsertInt, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(s.db,
                                       "INSERT INTO prefs(key, ival, sval) VALUES(?1, NULL, ?2) "
                                       "ON CONFLICT(key) DO UPDATE SET ival = NULL, sval = excluded.sval",
                                       -1, &s.upsertText, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?1", -1, &s.remove, nullptr) == SQLITE_OK;
    if (!ok) return Fail(s.db, why);
    s.ready = true;
    return SQLITE_OK;
}

int Step(sqlite3_stmt* st, std::string& why) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    why = sqlite3_errmsg(sqlite3_db_handle(st));
    return sqlite3_extended_errcode(sqlite3_db_handle(st));
}

// Writes every changed key in one transaction.
int WriteChanges(Store& s, std::string& why) {
    int rc = Exec(s.db, "BEGIN IMMEDIATE", why);
    if (rc == SQLITE_OK && s.wipe) rc = Exec(s.db, "DELETE FROM prefs", why);
    for (auto it = s.dirty.begin(); rc == SQLITE_OK && it != s.dirty.end(); ++it) {
        const std::string& key = *it;
        const auto v = s.values.find(key);
        sqlite3_stmt* st = nullptr;
        if (v == s.values.end()) {
            st = s.remove;
        } else if (const int* i = std::get_if<int>(&v->second)) {
            st = s.upsertInt;
            sqlite3_bind_int(st, 2, *i);
        } else {
            const std::string& text = std::get<std::string>(v->second);
            st = s.upsertText;
            sqlite3_bind_text(st, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        rc = Step(st, why);
    }
    if (rc == SQLITE_OK) rc = Exec(s.db, "COMMIT", why);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(s.db)) {
        std::string ignored;
        Exec(s.db, "ROLLBACK", ignored);
    }
    return rc;
}

void NoteFailure(Store& s, int rc, const std::string& why) {
    const bool news = s.problem.empty() || (s.fault & 0xff) != (rc & 0xff);
    s.fault = rc;
    s.problem = SqliteFile::Describe(rc);
    s.nextRetry = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(PlayerPrefs::retrySeconds * 1000));
    if (news && s.mode == PlayerPrefs::OpenMode::Tool) {
        // The one-shot command says itself what it stored; it tries no more than its own wait.
        Log::Error("saved progress: cannot save to {} now: {} ({})", s.file.string(), s.problem, why);
    } else if (news) {
        Log::Error(
            "saved progress: progress cannot be saved to {} now: {} ({}); every value stays in memory and saving is "
            "tried again on each change and every {} s",
            s.file.string(), s.problem, why, PlayerPrefs::retrySeconds);
    }
    // A connection that found the file read-only or the disk failing stays that way: the next try opens anew.
    if (SqliteFile::Classify(rc) == SqliteFile::Fault::Unwritable) CloseConnection(s);
}

// Commits what changed. `waitMs`: how long a lock held elsewhere is waited for.
bool Flush(Store& s, int waitMs) {
    if (s.transactionDepth > 0) return s.problem.empty();
    // With nothing waiting, a store that failed is still probed (an empty write transaction takes the write lock
    // and fails on a read-only file), so that the player hears about it before the next value is lost to it.
    if (s.dirty.empty() && !s.wipe && s.problem.empty()) return true;
    if (s.file.empty()) {  // the memory store
        s.dirty.clear();
        s.wipe = false;
        return true;
    }
    if (s.keepOffFile || s.unread) return false;
    std::string why;
    int rc = Prepare(s, why);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(s.db, waitMs);
        rc = WriteChanges(s, why);
        if (s.db) sqlite3_busy_timeout(s.db, kWriteWaitMs);
    }
    if (rc != SQLITE_OK) {
        NoteFailure(s, rc, why);
        return false;
    }
    s.dirty.clear();
    s.wipe = false;
    if (!s.problem.empty()) Log::Info("saved progress: saving to {} works again; everything is saved", s.file.string());
    s.problem.clear();
    s.fault = SQLITE_OK;
    return true;
}

// A set made now: written at once unless a transaction collects it; a store that is failing is tried without
// waiting for a lock.
void Changed(Store& s, std::string_view key) {
    s.dirty.insert(key);
    Flush(s, s.problem.empty() ? kWriteWaitMs : 0);
}

// While the store is unread, a plain set or delete replaces what an earlier change meant.
void ForgetAddition(Store& s, std::string_view key) {
    if (auto it = s.meantWhileUnread.find(key); it != s.meantWhileUnread.end()) s.meantWhileUnread.erase(it);
}

// A change that must apply to the file's value once an unread store is read: set here, remembered as meant.
void SetMeant(Store& s, std::string_view key, int value, Store::Meant meant) {
    PlayerPrefs::SetInt(key, value);
    if (s.unread) s.meantWhileUnread.insert_or_assign(std::string(key), meant);
}

std::string Changes(std::size_t n) { return std::to_string(n) + (n == 1 ? " change" : " changes"); }

constexpr const char* kForeignProblem = "the file is not this game's saved progress";

// A store that could not be read at the start, tried again: the file's values, with this session's changes put on
// top as they were meant (what AddInt added is added to the file's value, a SetMax only raises it, a SetDefault
// gives way to it; any other set or delete replaces it). True once read.
bool ReadLate(Store& s, int waitMs) {
    Map file;
    std::string why;
    const int rc = Load(s, file, waitMs, why);
    if (rc == kForeignSchema || SqliteFile::Classify(rc) == SqliteFile::Fault::Damaged) {
        // Left as it is for support: nothing this session sets goes over it.
        CloseConnection(s);
        s.unread = false;
        s.keepOffFile = true;
        s.problem = rc == kForeignSchema ? kForeignProblem : SqliteFile::Describe(rc);
        Log::Error("saved progress: {} can be opened now but {} ({}); nothing is saved this session", s.file.string(),
                   s.problem, why);
        return false;
    }
    if (rc != SQLITE_OK) {
        CloseConnection(s);
        s.nextRetry = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(PlayerPrefs::retrySeconds * 1000));
        return false;
    }
    if (!s.wipe) {
        for (const std::string& key : s.dirty) {
            const auto mine = s.values.find(key);
            const auto meant = s.meantWhileUnread.find(key);
            if (mine == s.values.end()) {
                file.erase(key);
            } else if (meant != s.meantWhileUnread.end()) {
                const auto there = file.find(key);
                const int* held = there == file.end() ? nullptr : std::get_if<int>(&there->second);
                const int64_t base = held ? *held : 0;
                int64_t v = meant->second.amount;
                if (meant->second.kind == Store::Meant::Add) v = base + v;
                if (meant->second.kind == Store::Meant::Max) v = std::max(base, v);
                // A default gives way to any value the file holds.
                if (meant->second.kind != Store::Meant::Default || there == file.end())
                    file[key] = static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
            } else {
                file[key] = mine->second;
            }
        }
        s.values = std::move(file);
    }
    s.meantWhileUnread.clear();
    s.unread = false;
    s.problem.clear();
    s.fault = SQLITE_OK;
    Log::Info("saved progress: {} can be read now; this session's changes are put on top of it ({})", s.file.string(),
              Changes(s.dirty.size()));
    if (s.mode == PlayerPrefs::OpenMode::Game) Flush(s, waitMs);
    return true;
}

}  // namespace

std::optional<std::filesystem::path> PlayerPrefs::Open(const std::filesystem::path& file, OpenMode mode) {
    Store& s = S();
    Reset(s);
    s.file = file;
    s.mode = mode;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    const bool exists = std::filesystem::exists(status);
    if (exists && !std::filesystem::is_regular_file(status)) {
        // A directory, a FIFO or a device under the store's name: not opened at all (a FIFO would block the read),
        // never replaced.
        s.keepOffFile = true;
        s.problem =
            std::filesystem::is_directory(status) ? "the file is a directory" : "the file is not a regular file";
        Log::Error("saved progress: {}: {}; it is left as it is and nothing is saved this session", file.string(),
                   s.problem);
        return std::nullopt;
    }
    std::string why;
    int rc = SQLITE_OK;
    if (exists) {
        // Another program's lock (a first start of the game beside the prefs command, a backup tool) is waited for.
        const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(openWaitSeconds * 1000));
        bool told = false;
        while (SqliteFile::Classify(rc = Load(s, s.values, kWriteWaitMs, why)) == SqliteFile::Fault::Locked &&
               Clock::now() < deadline) {
            if (!told) Log::Warn("saved progress: {} is locked by another program; waiting for it", file.string());
            told = true;
            CloseConnection(s);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (rc == kForeignSchema) {
        CloseConnection(s);
        s.values.clear();
        s.keepOffFile = true;
        s.problem = kForeignProblem;
        Log::Error(
            "saved progress: {} is a database but not this game's saved progress ({}); it is left as it is "
            "and nothing is saved this session",
            file.string(), why);
        return std::nullopt;
    }

    std::optional<std::filesystem::path> aside;
    switch (SqliteFile::Classify(rc)) {
        case SqliteFile::Fault::None:
            break;
        case SqliteFile::Fault::Damaged: {
            CloseConnection(s);
            s.values.clear();
            Map kept;
            int lost = 0;
            SalvageValues(file, kept, lost);
            if (mode == OpenMode::Tool) {
                s.keepOffFile = true;
                s.problem = SqliteFile::Describe(rc);
                Log::Error("saved progress: {} is damaged ({}); it is left as it is ({} value(s) can still be read)",
                           file.string(), why, kept.size());
                return std::nullopt;
            }
            std::string moveWhy;
            aside = SqliteFile::MoveAside(file, moveWhy);
            if (!aside) {
                // What could be read is played with; none of it goes over the damaged file.
                s.values = std::move(kept);
                s.keepOffFile = true;
                s.problem = SqliteFile::Describe(rc);
                Log::Error(
                    "saved progress: {} is damaged ({}) and could not be moved aside ({}); the {} value(s) that "
                    "could be read are kept in memory only and nothing is saved this session",
                    file.string(), why, moveWhy, s.values.size());
                return std::nullopt;
            }
            s.salvage = {static_cast<int>(kept.size()), lost};
            // The fresh store starts with every value that could still be read.
            for (const auto& entry : kept) s.dirty.insert(entry.first);
            s.values = std::move(kept);
            Log::Warn(
                "saved progress: {} is damaged ({}); moved it to {} and started a fresh store with the {} value(s) "
                "that could still be read ({} lost)",
                file.string(), why, aside->string(), s.salvage.kept, s.salvage.lost);
            break;
        }
        case SqliteFile::Fault::Locked:
        case SqliteFile::Fault::Unwritable:
            CloseConnection(s);
            s.values.clear();
            s.fault = rc;
            s.problem = SqliteFile::Describe(rc);
            if (SqliteFile::HasContent(file)) {
                // Writing what this session sets over a store it could not read would replace the player's
                // progress: it is read as soon as it can be, and the session's changes go on top of it then.
                s.unread = true;
                s.nextRetry = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(retrySeconds * 1000));
                Log::Error(
                    "saved progress: cannot read {}: {} ({}); the file is left as it is and read as soon as it can "
                    "be{}",
                    file.string(), s.problem, why,
                    mode == OpenMode::Game ? " (tried again every few seconds); nothing is written over it until then"
                                           : "");
            } else {
                Log::Error("saved progress: cannot open {}: {} ({}){}", file.string(), s.problem, why,
                           mode == OpenMode::Game ? "; saving is tried again on each change" : "");
            }
            return std::nullopt;
    }
    // A tool writes nothing until it is asked to; the game sets the store up now (and creates it), unless it could
    // only be read: then it says why at once and tries writing later.
    if (mode == OpenMode::Game && s.readAsItLies != SQLITE_OK) {
        NoteFailure(s, s.readAsItLies, "read through a read-only connection");
    } else if (mode == OpenMode::Game) {
        rc = Prepare(s, why);
        // An empty write transaction takes the write lock: a read-only file says so now, before the first value.
        if (rc == SQLITE_OK) rc = WriteChanges(s, why);
        if (rc != SQLITE_OK)
            NoteFailure(s, rc, why);
        else
            s.dirty.clear();
    }
    return aside;
}

void PlayerPrefs::UseMemoryStore() { Reset(S()); }

void PlayerPrefs::Close() {
    Store& s = S();
    // A store that could not be read at the start gets a last try, so that what this session did reaches it.
    if (s.unread) ReadLate(s, kWriteWaitMs);
    Save();
    if (!s.file.empty() && (!s.dirty.empty() || s.wipe)) {
        // Said as it is now (Save just tried), not as it was when the trouble began.
        const std::string why = s.unread        ? "the file could not be read: " + s.problem
                                : s.keepOffFile ? "the file is left as it is: " + s.problem
                                                : s.problem;
        Log::Error("saved progress: {} could not be saved to {} ({})", Changes(s.dirty.size() + (s.wipe ? 1 : 0)),
                   s.file.string(), why);
    }
    CloseConnection(s);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    auto& v = S().values;
    auto it = v.find(key);
    if (it == v.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key) {
    auto& v = S().values;
    auto it = v.find(key);
    if (it == v.end()) return {};
    if (auto* t = std::get_if<std::string>(&it->second)) return *t;
    return {};
}

bool PlayerPrefs::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

int PlayerPrefs::GetFreshInt(std::string_view key, int defaultValue) {
    PickUpOutsideChanges();
    return GetInt(key, defaultValue);
}

int PlayerPrefs::AddInt(std::string_view key, int64_t delta) {
    Store& s = S();
    const int before = GetFreshInt(key);
    const int after = static_cast<int>(std::clamp<int64_t>(int64_t{before} + delta, INT32_MIN, INT32_MAX));
    int64_t added = int64_t{after} - before;
    if (auto it = s.meantWhileUnread.find(key); it != s.meantWhileUnread.end() && it->second.kind == Store::Meant::Add)
        added += it->second.amount;
    SetMeant(s, key, after, {Store::Meant::Add, added});
    return after;
}

bool PlayerPrefs::SetMax(std::string_view key, int value) {
    if (value <= GetFreshInt(key)) return false;
    SetMeant(S(), key, value, {Store::Meant::Max, value});
    return true;
}

void PlayerPrefs::SetDefault(std::string_view key, int value) {
    if (HasKey(key)) return;
    SetMeant(S(), key, value, {Store::Meant::Default, value});
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store& s = S();
    if (s.unread) ForgetAddition(s, key);
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (auto* i = std::get_if<int>(&it->second); i && *i == value) return;
        it->second = value;
    } else {
        s.values.emplace(std::string(key), value);
    }
    Changed(s, key);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store& s = S();
    if (s.unread) ForgetAddition(s, key);
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (auto* t = std::get_if<std::string>(&it->second); t && *t == value) return;
        it->second = std::string(value);
    } else {
        s.values.emplace(std::string(key), std::string(value));
    }
    Changed(s, key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = S();
    if (s.unread) ForgetAddition(s, key);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    Changed(s, key);
}

void PlayerPrefs::DeleteAll() {
    Store& s = S();
    s.values.clear();
    s.dirty.clear();
    s.wipe = true;
    Flush(s, s.problem.empty() ? kWriteWaitMs : 0);
}

PlayerPrefs::Transaction::Transaction() { ++S().transactionDepth; }

PlayerPrefs::Transaction::~Transaction() {
    Store& s = S();
    if (--s.transactionDepth > 0) return;
    Flush(s, s.problem.empty() ? kWriteWaitMs : 0);
}

void PlayerPrefs::Save() {
    Store& s = S();
    Flush(s, kWriteWaitMs);
    if (s.db && s.ready && s.problem.empty()) {
        std::string ignored;
        Exec(s.db, "PRAGMA wal_checkpoint(FULL)", ignored);
    }
}

bool PlayerPrefs::CanSaveNow() {
    const Store& s = S();
    return s.problem.empty() && !s.keepOffFile && !s.unread;
}

bool PlayerPrefs::Loaded() { return !S().keepOffFile && !S().unread; }

PlayerPrefs::Salvage PlayerPrefs::LastSalvage() { return S().salvage; }

const std::string& PlayerPrefs::Problem() { return S().problem; }

bool PlayerPrefs::WaitUntilSaved(double seconds) {
    Store& s = S();
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    for (;;) {
        if (Flush(s, kWriteWaitMs)) return true;
        if (s.unread) ReadLate(s, kWriteWaitMs);
        if (s.keepOffFile || SqliteFile::Classify(s.fault) != SqliteFile::Fault::Locked || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void PlayerPrefs::Tick() {
    Store& s = S();
    if (s.problem.empty() || s.keepOffFile || Clock::now() < s.nextRetry) return;
    // The frame never waits for a lock: a try that finds one tries again later.
    if (s.unread)
        ReadLate(s, 0);
    else
        Flush(s, 0);
}

void PlayerPrefs::PickUpOutsideChanges() {
    Store& s = S();
    if (!s.db || s.keepOffFile) return;
    const int64_t version = DataVersion(s);
    if (version < 0 || version == s.dataVersion) return;
    Map file;
    std::string why;
    if (ReadAll(s.db, file, why) != SQLITE_OK) {
        Log::Debug("saved progress: cannot look for outside changes ({})", why);
        return;
    }
    s.dataVersion = version;
    if (s.wipe) return;  // this session deleted everything; what it sets since is all it has
    for (auto it = s.values.begin(); it != s.values.end();) {
        if (!s.dirty.contains(it->first) && file.find(it->first) == file.end())
            it = s.values.erase(it);
        else
            ++it;
    }
    for (auto& [key, value] : file)
        if (!s.dirty.contains(key)) s.values[key] = std::move(value);
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::List() {
    std::vector<Entry> out;
    for (auto& [k, v] : S().values) {
        if (auto* i = std::get_if<int>(&v))
            out.push_back({k, false, *i, {}});
        else
            out.push_back({k, true, 0, std::get<std::string>(v)});
    }
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.key < b.key; });
    return out;
}

}  // namespace vx
