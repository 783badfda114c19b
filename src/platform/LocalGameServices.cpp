/*
 * Provides sign-in and leaderboards for one local player from a SQLite file, or from an in-memory
 * database when there is no data directory. Answers are queued by Later and delivered by Tick once
 * their delay has passed. A score first joins `unsaved`, and WriteUnsaved moves that whole list
 * into the database in one transaction; the best score and the count combine both places. Store()
 * opens or reopens the database, and db->handle may be used only after it returned true. Failed
 * writes are tried again from Tick and one last time at engine shutdown.
 */
#include "platform/LocalGameServices.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PrivateFiles.h"
#include "engine/SqliteFile.h"
#include "engine/Time.h"
#include "platform/LeaderboardScreen.h"

namespace vx {

// The database connection for one path, or the record of failing to open it: a null handle means
// the store cannot be used now. The retry state belongs to the path, so a new path starts with a
// clean count.
struct LocalGameServices::Db {
    sqlite3* handle = nullptr;
    std::filesystem::path path;  // empty: in memory
    double retryAt = 0;          // real time of the next try at a store that could not be opened
    int failedOpens = 0;         // tries in a row that could not open it (said once, then counted)
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
};

namespace {

// Run at each open, hence IF NOT EXISTS. The CHECK limits the profile table to a single row, and
// the index lets the best score of one leaderboard be found without reading the whole table.
const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS profile (id INTEGER PRIMARY KEY CHECK (id = 1), player TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY, leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
    " score INTEGER NOT NULL, submitted INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores (leaderboard, score DESC);";

// Every call comes from the game's main thread: a lock held elsewhere is never waited for; the try fails at once
// and is made again a few seconds later.
constexpr int kLockWaitMs = 0;
// Used for both kinds of retry: opening the store and writing the kept scores.
constexpr double kRetrySeconds = 3;

// An empty result stands for the in-memory database.
std::filesystem::path WantedPath() {
    if (Application::persistentDataPath.empty()) return {};
    return Application::persistentDataPath / LocalGameServices::kFileName;
}

// Opens the file and checks it. Returns the handle, or null with SQLite's result code and message.
sqlite3* OpenChecked(const std::filesystem::path& path, int& rc, std::string& why) {
    sqlite3* h = nullptr;
    const std::string name = path.empty() ? ":memory:" : path.string();
    if (!path.empty()) {
        // The player's alone: made 0600 (its -wal and -shm files take the mode of the file) in a 0700 directory.
        std::error_code ec;
        PrivateFiles::CreateFile(path, ec);
    }
    if (sqlite3_open_v2(name.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails; it holds the error text and
        // must still be closed. Closing null does nothing.
        why = h ? sqlite3_errmsg(h) : "cannot open";
        rc = h ? sqlite3_extended_errcode(h) : SQLITE_CANTOPEN;
        sqlite3_close(h);
        return nullptr;
    }
    sqlite3_busy_timeout(h, kLockWaitMs);
    // Switched on before the check and off only once it has passed, so a store that fails the
    // check is closed with its -wal file kept, ready to be moved aside with it.
    SqliteFile::KeepLogsOnClose(h, true);
    rc = SqliteFile::Check(h, true, why);
    if (rc == SQLITE_OK) SqliteFile::KeepLogsOnClose(h, false);
    char* err = nullptr;
    if (rc == SQLITE_OK && sqlite3_exec(h, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
        why = err ? err : sqlite3_errmsg(h);
        rc = sqlite3_extended_errcode(h);
        // A failure must not leave with SQLITE_OK, or the test below would return the handle as
        // usable.
        if (rc == SQLITE_OK) rc = SQLITE_ERROR;
    }
    // The message was copied into `why` above; freeing null does nothing.
    sqlite3_free(err);
    if (rc != SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    return h;
}

// Wall-clock time, for the stored submission time; delays and retries are measured with
// Time::realtimeSinceStartup instead.
int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Defined after Db, because code that may delete a Db needs the complete type.
LocalGameServices::LocalGameServices() = default;

LocalGameServices::~LocalGameServices() { PlatformServices::Detach(*this); }

// Returns whether db->handle can be used, opening the database when needed. Each reader and writer
// calls it first, so a change of data directory is noticed at the next use.
bool LocalGameServices::Store() {
    const std::filesystem::path wanted = WantedPath();
    // Nothing to do if the right store is open, or if its last open failed too recently. After a
    // failure at 10.0 s, calls before 13.0 s return false without touching the disk.
    if (db && db->path == wanted && (db->handle || Time::realtimeSinceStartup < db->retryAt))
        return db->handle != nullptr;
    if (!db || db->path != wanted) {
        // Replacing the old Db closes its connection through the destructor.
        db = std::make_unique<Db>();
        db->path = wanted;
    }
    int rc = SQLITE_OK;
    std::string why;
    db->handle = OpenChecked(wanted, rc, why);
    // The in-memory database is left out because it has no file to move.
    if (!db->handle && !wanted.empty() && SqliteFile::Classify(rc) == SqliteFile::Fault::Damaged) {
        // Only a store SQLite calls corrupt goes aside, whole: scores still in its -wal file stay with it.
        std::string moveWhy;
        if (auto aside = SqliteFile::MoveAside(wanted, moveWhy)) {
            Log::Warn("Leaderboards: {} is damaged ({}); moved it to {} and started afresh", wanted.string(), why,
                      aside->string());
            // If this second open fails too, it falls through to the ordinary timed retry below.
            db->handle = OpenChecked(wanted, rc, why);
        } else {
            Log::Error("Leaderboards: {} is damaged ({}) and could not be moved aside ({}); scores are kept in memory",
                       wanted.string(), why, moveWhy);
            // A damaged file that stays is not tried again this session.
            db->retryAt = 1e300;
            return false;
        }
    }
    if (!db->handle) {
        db->retryAt = Time::realtimeSinceStartup + kRetrySeconds;
        // Logged at the first failure of a row only; later ones are just counted, for the message
        // when the store works again.
        if (++db->failedOpens == 1)
            Log::Error(
                "Leaderboards: cannot use {} now: {} ({}); scores are kept in memory and written once it works (tried "
                "again every {} s)",
                wanted.empty() ? std::string(":memory:") : wanted.string(), SqliteFile::Describe(rc), why,
                kRetrySeconds);
        PlatformServices::Attach(*this);
    } else if (db->failedOpens > 0) {
        Log::Info("Leaderboards: {} can be used again after {} failed {}", wanted.string(), db->failedOpens,
                  db->failedOpens == 1 ? "try" : "tries");
        db->failedOpens = 0;
    }
    return db->handle != nullptr;
}

// Writes all kept scores or none, and returns true when none are left waiting. The list is changed
// only after a successful commit.
bool LocalGameServices::WriteUnsaved() {
    if (unsaved.empty()) return true;
    // No retry time is set here: Tick may ask every frame, and Store() itself spaces out the
    // attempts to open.
    if (!Store()) return false;
    sqlite3_stmt* st = nullptr;
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows up here and not
    // halfway through the inserts.
    int rc = sqlite3_exec(db->handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db->handle,
                                "INSERT INTO scores (leaderboard, player, score, submitted) VALUES (?, ?, ?, ?)", -1,
                                &st, nullptr);
    for (std::size_t i = 0; rc == SQLITE_OK && i < unsaved.size(); ++i) {
        const UnsavedScore& u = unsaved[i];
        sqlite3_bind_text(st, 1, u.leaderboard.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, u.player.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, u.score);
        sqlite3_bind_int64(st, 4, u.submitted);
        // A finished INSERT answers SQLITE_DONE; anything else is a failure, and its extended code
        // ends the loop.
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db->handle);
        // Makes the prepared statement ready for the next score, whose values replace the four
        // bound ones.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db->handle, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Copied before the rollback, which would replace the connection's error message.
        const std::string why = sqlite3_errmsg(db->handle);
        // Autocommit is on when no transaction is open, either because BEGIN failed or because
        // SQLite already rolled back; a ROLLBACK would then be an error itself.
        if (!sqlite3_get_autocommit(db->handle)) sqlite3_exec(db->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!unsavedFailing)
            Log::Error("Leaderboards: {} score(s) cannot be written now: {} ({}); they are kept and tried again",
                       unsaved.size(), SqliteFile::Describe(rc), why);
        unsavedFailing = true;
        ++failedWrites;
        unsavedRetryAt = Time::realtimeSinceStartup + kRetrySeconds;
        // A connection that found the disk failing or the file read-only is opened anew at the next try.
        if (SqliteFile::Classify(rc) == SqliteFile::Fault::Unwritable) {
            // The statement was finalized above, so the connection can close. With a null handle
            // the next Store() call opens the file anew.
            sqlite3_close(db->handle);
            db->handle = nullptr;
        }
        PlatformServices::Attach(*this);
        return false;
    }
    if (unsavedFailing)
        Log::Info("Leaderboards: {} kept score(s) are written after {} failed {}", unsaved.size(), failedWrites,
                  failedWrites == 1 ? "try" : "tries");
    unsavedFailing = false;
    failedWrites = 0;
    // Cleared only after the commit, so a failure loses no score and a success leaves none to be
    // written or counted twice.
    unsaved.clear();
    return true;
}

void LocalGameServices::Later(std::function<void()> call) {
    PlatformServices::Attach(*this);
    // With a delay of 0.5 s, a call queued at 10.0 s is due at 10.5 s and runs in the first Tick
    // from then on.
    pending.push_back(Pending{Time::realtimeSinceStartup + settings.answerSeconds, std::move(call)});
}

void LocalGameServices::Authenticate(std::function<void(SignInStatus)> answer) {
    // Read when sign-in is asked for, so a change of the setting during the delay does not alter
    // this answer.
    const SignInStatus status = settings.signInAnswer;
    Later([this, status, answer = std::move(answer)] {
        if (status == SignInStatus::Success) {
            // The fallback name, kept if the store cannot be used; otherwise the stored profile's
            // name replaces it below.
            player = settings.playerName;
            if (Store()) {
                // The profile is created at the first sign-in and keeps its name afterwards.
                sqlite3_stmt* st = nullptr;
                // Row 1 is inserted only if it is absent. With "Player1" stored and "Player2" in
                // the settings, the insert is ignored and the SELECT brings back "Player1".
                if (sqlite3_prepare_v2(db->handle, "INSERT OR IGNORE INTO profile (id, player) VALUES (1, ?)", -1, &st,
                                       nullptr) == SQLITE_OK) {
                    sqlite3_bind_text(st, 1, player.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_step(st);
                }
                sqlite3_finalize(st);
                // A failed prepare sets `st` to null, so the finalize after it is harmless. The
                // name is copied into `player` before that finalize, which ends the life of
                // SQLite's text.
                if (sqlite3_prepare_v2(db->handle, "SELECT player FROM profile WHERE id = 1", -1, &st, nullptr) ==
                        SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW)
                    player = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                sqlite3_finalize(st);
            }
            // Set before the answer is called, so the callback can already submit scores or open
            // the leaderboards.
            signedIn = true;
            Log::Info("Game services: signed in as {}", player);
        } else {
            Log::Info("Game services: sign-in answered {}", static_cast<int>(status));
        }
        if (answer) answer(status);
    });
}

std::string LocalGameServices::LocalPlayerName() const { return signedIn ? player : std::string(); }

void LocalGameServices::ReportScore(int64_t score, std::string_view leaderboardId, std::function<void(bool)> done) {
    // Stays false for a score that is refused, and `done` still gets its answer.
    bool accepted = false;
    if (!signedIn) {
        Log::Debug("Game services: score {} for {} not submitted: nobody is signed in", score, leaderboardId);
    } else if (leaderboardId.empty()) {
        Log::Warn("Game services: score {} not submitted: no leaderboard", score);
    } else {
        // Written at once, so the score survives a kill before the answer arrives; a store that cannot take it now
        // keeps it here (and in the best scores shown) until it can.
        unsaved.push_back({std::string(leaderboardId), player, score, NowSeconds()});
        // Writes any older kept scores along with this one. False means not stored yet: the score
        // stays in `unsaved` and may still be written later, after `done` has heard false.
        accepted = WriteUnsaved();
    }
    if (done) Later([done = std::move(done), accepted] { done(accepted); });
}

// The higher of the kept and the stored best: 140 waiting and 120 in the database give 140. When
// the store cannot be used, only the kept scores count, and with no score at all the result is
// empty.
std::optional<int64_t> LocalGameServices::BestScore(std::string_view leaderboardId) {
    std::optional<int64_t> best;
    for (const UnsavedScore& u : unsaved)
        if (u.leaderboard == leaderboardId && (!best || u.score > *best)) best = u.score;
    if (!Store()) return best;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db->handle, "SELECT MAX(score) FROM scores WHERE leaderboard = ?", -1, &st, nullptr) ==
        SQLITE_OK) {
        // The length is passed because a string_view need not end in a null character.
        sqlite3_bind_text(st, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
        // MAX over no rows still returns one row, holding NULL; without the type check it would
        // read as a score of 0. Starting from INT64_MIN lets a negative stored score win when
        // nothing is waiting.
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            best = std::max<int64_t>(best.value_or(INT64_MIN), sqlite3_column_int64(st, 0));
    }
    sqlite3_finalize(st);
    return best;
}

// Kept and stored scores can simply be added, because WriteUnsaved empties the list once its rows
// are committed.
int LocalGameServices::ScoreCount(std::string_view leaderboardId) {
    int count = 0;
    for (const UnsavedScore& u : unsaved) count += u.leaderboard == leaderboardId ? 1 : 0;
    if (!Store()) return count;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db->handle, "SELECT COUNT(*) FROM scores WHERE leaderboard = ?", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) count += sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    return count;
}

void LocalGameServices::DescribeLeaderboards(std::vector<LeaderboardInfo> list) { boards = std::move(list); }

void LocalGameServices::ShowLeaderboardUI() {
    if (!signedIn) {
        Log::Info("Game services: the leaderboard screen needs a signed-in player");
        return;
    }
    // The screen is built at the first request and reused afterwards.
    if (!screen) {
        if (!screenTemplate) {
            Log::Error("Game services: no leaderboard screen is installed");
            return;
        }
        GameObject& go = Instantiate(screenTemplate);
        // `screen` is kept between calls, so its object has to outlive a change of scene.
        DontDestroyOnLoad(go);
        screen = go.GetComponentInChildren<LeaderboardScreen>(true);
        if (!screen) {
            Log::Error("Game services: the leaderboard screen template '{}' has no LeaderboardScreen",
                       screenTemplate.name);
            // Leaves no useless copy behind; `screen` is still null, so the next request starts
            // over.
            Destroy(go);
            return;
        }
        // Engine shutdown forgets it below; this also covers anything else removing it.
        PlatformServices::Attach(*this);
    }
    std::vector<LeaderboardScreen::Entry> entries;
    entries.reserve(boards.size());
    // Scores are read anew at each opening, in the order the leaderboards were described.
    for (const auto& b : boards) entries.push_back({b.title, BestScore(b.id)});
    screen->Open(player, entries);
}

// The object remains after it is closed, so a non-null pointer alone does not mean the screen is
// showing.
LeaderboardScreen* LocalGameServices::openScreen() const { return screen && screen->isOpen() ? screen : nullptr; }

void LocalGameServices::Tick() {
    const double now = Time::realtimeSinceStartup;
    // Kept scores are tried before any answer is delivered, and not before the wait set by the
    // last failed write is over.
    if (!unsaved.empty() && now >= unsavedRetryAt) WriteUnsaved();
    // The list is not sorted by due time, so it is walked to the end. After an erase the next
    // entry slides into place i, which is why only the skipping branch advances.
    for (std::size_t i = 0; i < pending.size();) {
        if (now < pending[i].due) {
            ++i;
            continue;
        }
        // Moved out and erased before it runs: the call may append to `pending`, and a
        // reallocation would destroy a function still running inside it.
        auto call = std::move(pending[i].call);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        // The call may queue more; indices stay valid since it only appends.
        if (call) call();
    }
}

void LocalGameServices::OnEngineShutdown() {
    // A last try that does not wait for unsavedRetryAt, made while the database is still open.
    // Scores it cannot write are dropped below.
    if (!unsaved.empty() && !WriteUnsaved())
        Log::Error("Leaderboards: {} score(s) could not be written before the game ended ({} failed {})",
                   unsaved.size(), failedWrites, failedWrites == 1 ? "try" : "tries");
    else if (db && db->failedOpens > 0)
        Log::Warn("Leaderboards: {} could not be used before the game ended ({} failed {})", db->path.string(),
                  db->failedOpens, db->failedOpens == 1 ? "try" : "tries");
    unsaved.clear();
    unsavedFailing = false;
    failedWrites = 0;
    unsavedRetryAt = 0;
    // Answers still waiting are dropped and their callbacks never run.
    pending.clear();
    screen = nullptr;
    signedIn = false;
    // Closes the database, so it has to come after the final write and the messages that read
    // `db`.
    db.reset();
}

}  // namespace vx
