#include "platform/LocalGameServices.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/LeaderboardScreen.h"

namespace vx {

struct LocalGameServices::Db {
    sqlite3* handle = nullptr;
    std::filesystem::path path;  // empty: in memory
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
};

namespace {

const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS profile (id INTEGER PRIMARY KEY CHECK (id = 1), player TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY, leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
    " score INTEGER NOT NULL, submitted INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores (leaderboard, score DESC);";

std::filesystem::path WantedPath() {
    if (Application::persistentDataPath.empty()) return {};
    return Application::persistentDataPath / LocalGameServices::kFileName;
}

// Opens the file and checks it; null when either fails.
sqlite3* OpenChecked(const std::filesystem::path& path, std::string& why) {
    sqlite3* h = nullptr;
    const std::string name = path.empty() ? ":memory:" : path.string();
    if (sqlite3_open_v2(name.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = h ? sqlite3_errmsg(h) : "cannot open";
        sqlite3_close(h);
        return nullptr;
    }
    sqlite3_busy_timeout(h, 2000);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW &&
              std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    char* err = nullptr;
    if (ok && sqlite3_exec(h, kSchema, nullptr, nullptr, &err) != SQLITE_OK) ok = false;
    if (!ok) {
        why = err ? err : sqlite3_errmsg(h);
        sqlite3_free(err);
        sqlite3_close(h);
        return nullptr;
    }
    return h;
}

}  // namespace

LocalGameServices::LocalGameServices() = default;

LocalGameServices::~LocalGameServices() { PlatformServices::Detach(*this); }

bool LocalGameServices::Store() {
    const std::filesystem::path wanted = WantedPath();
    if (db && db->path == wanted) return db->handle != nullptr;
    db = std::make_unique<Db>();
    db->path = wanted;
    std::string why;
    db->handle = OpenChecked(wanted, why);
    if (!db->handle && !wanted.empty()) {
        const auto stamp =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::filesystem::path aside = wanted;
        aside += ".damaged-" + std::to_string(stamp);
        std::error_code ec;
        std::filesystem::rename(wanted, aside, ec);
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path extra = wanted;
            extra += suffix;
            std::filesystem::remove(extra, ec);
        }
        Log::Warn("Leaderboards: {} could not be used ({}); moved aside as {} and started afresh", wanted.string(), why,
                  aside.string());
        db->handle = OpenChecked(wanted, why);
    }
    if (!db->handle) Log::Error("Leaderboards: no score store ({}); scores are not kept", why);
    return db->handle != nullptr;
}

void LocalGameServices::Later(std::function<void()> call) {
    PlatformServices::Attach(*this);
    pending.push_back(Pending{Time::realtimeSinceStartup + settings.answerSeconds, std::move(call)});
}

void LocalGameServices::Authenticate(std::function<void(SignInStatus)> answer) {
    const SignInStatus status = settings.signInAnswer;
    Later([this, status, answer = std::move(answer)] {
        if (status == SignInStatus::Success) {
            player = settings.playerName;
            if (Store()) {
                // The profile is created at the first sign-in and keeps its name afterwards.
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(db->handle, "INSERT OR IGNORE INTO profile (id, player) VALUES (1, ?)", -1, &st,
                                       nullptr) == SQLITE_OK) {
                    sqlite3_bind_text(st, 1, player.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_step(st);
                }
                sqlite3_finalize(st);
                if (sqlite3_prepare_v2(db->handle, "SELECT player FROM profile WHERE id = 1", -1, &st, nullptr) ==
                        SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW)
                    player = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                sqlite3_finalize(st);
            }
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
    bool accepted = false;
    if (!signedIn) {
        Log::Debug("Game services: score {} for {} not submitted: nobody is signed in", score, leaderboardId);
    } else if (leaderboardId.empty()) {
        Log::Warn("Game services: score {} not submitted: no leaderboard", score);
    } else if (Store()) {
        // Written at once, so the score survives a kill before the answer arrives.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db->handle,
                               "INSERT INTO scores (leaderboard, player, score, submitted) VALUES (?, ?, ?, ?)", -1,
                               &st, nullptr) == SQLITE_OK) {
            const auto now =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
            sqlite3_bind_text(st, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, player.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, score);
            sqlite3_bind_int64(st, 4, now);
            accepted = sqlite3_step(st) == SQLITE_DONE;
        }
        if (!accepted)
            Log::Warn("Game services: score {} for {} not stored: {}", score, leaderboardId,
                      sqlite3_errmsg(db->handle));
        sqlite3_finalize(st);
    }
    if (done) Later([done = std::move(done), accepted] { done(accepted); });
}

std::optional<int64_t> LocalGameServices::BestScore(std::string_view leaderboardId) {
    if (!Store()) return std::nullopt;
    sqlite3_stmt* st = nullptr;
    std::optional<int64_t> best;
    if (sqlite3_prepare_v2(db->handle, "SELECT MAX(score) FROM scores WHERE leaderboard = ?", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            best = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return best;
}

int LocalGameServices::ScoreCount(std::string_view leaderboardId) {
    if (!Store()) return 0;
    sqlite3_stmt* st = nullptr;
    int count = 0;
    if (sqlite3_prepare_v2(db->handle, "SELECT COUNT(*) FROM scores WHERE leaderboard = ?", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) count = sqlite3_column_int(st, 0);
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
    if (!screen) {
        if (!screenTemplate) {
            Log::Error("Game services: no leaderboard screen is installed");
            return;
        }
        GameObject& go = Instantiate(screenTemplate);
        DontDestroyOnLoad(go);
        screen = go.GetComponentInChildren<LeaderboardScreen>(true);
        if (!screen) {
            Log::Error("Game services: the leaderboard screen template '{}' has no LeaderboardScreen",
                       screenTemplate.name);
            Destroy(go);
            return;
        }
        // Engine shutdown forgets it below; this also covers anything else removing it.
        PlatformServices::Attach(*this);
    }
    std::vector<LeaderboardScreen::Entry> entries;
    entries.reserve(boards.size());
    for (const auto& b : boards) entries.push_back({b.title, BestScore(b.id)});
    screen->Open(player, entries);
}

LeaderboardScreen* LocalGameServices::openScreen() const { return screen && screen->isOpen() ? screen : nullptr; }

void LocalGameServices::Tick() {
    const double now = Time::realtimeSinceStartup;
    for (std::size_t i = 0; i < pending.size();) {
        if (now < pending[i].due) {
            ++i;
            continue;
        }
        auto call = std::move(pending[i].call);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        // The call may queue more; indices stay valid since it only appends.
        if (call) call();
    }
}

void LocalGameServices::OnEngineShutdown() {
    pending.clear();
    screen = nullptr;
    signedIn = false;
    db.reset();
}

}  // namespace vx
