#include "engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <variant>

#include "engine/Log.h"

namespace vx {

namespace {

struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using Value = std::variant<int, std::string>;
using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

struct Store {
    Map values;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsertInt = nullptr;
    sqlite3_stmt* upsertText = nullptr;
    sqlite3_stmt* remove = nullptr;
    std::filesystem::path file;
    int transactionDepth = 0;
    bool transactionOpen = false;
};

Store& S() {
    static Store s;
    return s;
}

void Finalize(Store& s) {
    if (s.transactionOpen && s.db) sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    s.transactionOpen = false;
    sqlite3_finalize(s.upsertInt);
    sqlite3_finalize(s.upsertText);
    sqlite3_finalize(s.remove);
    s.upsertInt = s.upsertText = s.remove = nullptr;
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
}

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Warn("saved progress: {} ({})", err ? err : "error", sql);
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Opens the file and loads every value; false when the file is unusable.
bool TryOpen(Store& s, const std::filesystem::path& file, std::string& why) {
    s.values.clear();
    if (sqlite3_open_v2(file.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = s.db ? sqlite3_errmsg(s.db) : "cannot open";
        return false;
    }
    sqlite3_busy_timeout(s.db, 2000);
    sqlite3_stmt* check = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(s.db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
        if (sqlite3_step(check) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            verdict = text ? reinterpret_cast<const char*>(text) : "";
        } else {
            verdict = sqlite3_errmsg(s.db);
        }
    } else {
        verdict = sqlite3_errmsg(s.db);
    }
    sqlite3_finalize(check);
    if (verdict != "ok") {
        why = "integrity check failed: " + verdict;
        return false;
    }
    bool ok = true;
    // WAL with synchronous NORMAL: a committed set survives the process being killed; Save() checkpoints it.
    if (!Exec(s.db, "PRAGMA journal_mode=WAL") || !Exec(s.db, "PRAGMA synchronous=NORMAL") ||
        !Exec(s.db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)")) {
        why = sqlite3_errmsg(s.db);
        return false;
    }
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(s.db, "SELECT key, ival, sval FROM prefs", -1, &all, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(s.db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        if (!k) continue;
        if (sqlite3_column_type(all, 2) != SQLITE_NULL)
            s.values[k] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(all, 2)));
        else
            s.values[k] = static_cast<int>(sqlite3_column_int64(all, 1));
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(s.db);
        return false;
    }
    ok = sqlite3_prepare_v2(s.db,
                            "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, NULL) "
                            "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = NULL",
                            -1, &s.upsertInt, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(s.db,
                            "INSERT INTO prefs(key, ival, sval) VALUES(?1, NULL, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET ival = NULL, sval = excluded.sval",
                            -1, &s.upsertText, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?1", -1, &s.remove, nullptr) == SQLITE_OK;
    if (!ok) why = sqlite3_errmsg(s.db);
    return ok;
}

void Run(sqlite3_stmt* st) {
    if (!st) return;
    if (sqlite3_step(st) != SQLITE_DONE)
        Log::Warn("saved progress: write failed: {}", sqlite3_errmsg(sqlite3_db_handle(st)));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

}  // namespace

std::optional<std::filesystem::path> PlayerPrefs::Open(const std::filesystem::path& file) {
    Store& s = S();
    Finalize(s);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    s.file = file;
    std::string why;
    if (TryOpen(s, file, why)) return std::nullopt;
    Finalize(s);
    // Keep the damaged file for support, next to the fresh one.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = file;
    aside += ".damaged-" + std::to_string(stamp);
    std::filesystem::rename(file, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        if (std::filesystem::exists(side)) std::filesystem::rename(side, sideAside, ec);
    }
    Log::Warn("saved progress: {} is unusable ({}); moved it to {} and started a fresh store", file.string(), why,
              aside.string());
    if (!TryOpen(s, file, why)) {
        Log::Error("saved progress: cannot create {} ({}); progress is kept in memory only", file.string(), why);
        Finalize(s);
        s.values.clear();
    }
    return aside;
}

void PlayerPrefs::UseMemoryStore() {
    Finalize(S());
    S().values.clear();
    S().file.clear();
}

void PlayerPrefs::Close() {
    Save();
    Finalize(S());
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

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (auto* i = std::get_if<int>(&it->second); i && *i == value) return;
        it->second = value;
    } else {
        s.values.emplace(std::string(key), value);
    }
    if (!s.upsertInt) return;
    sqlite3_bind_text(s.upsertInt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s.upsertInt, 2, value);
    Run(s.upsertInt);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (auto* t = std::get_if<std::string>(&it->second); t && *t == value) return;
        it->second = std::string(value);
    } else {
        s.values.emplace(std::string(key), std::string(value));
    }
    if (!s.upsertText) return;
    sqlite3_bind_text(s.upsertText, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(s.upsertText, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    Run(s.upsertText);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    if (!s.remove) return;
    sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Run(s.remove);
}

void PlayerPrefs::DeleteAll() {
    Store& s = S();
    s.values.clear();
    if (s.db) Exec(s.db, "DELETE FROM prefs");
}

PlayerPrefs::Transaction::Transaction() {
    Store& s = S();
    if (s.transactionDepth++ == 0 && s.db) s.transactionOpen = Exec(s.db, "BEGIN IMMEDIATE");
}

PlayerPrefs::Transaction::~Transaction() {
    Store& s = S();
    if (--s.transactionDepth > 0 || !s.transactionOpen) return;
    s.transactionOpen = false;
    if (s.db && !Exec(s.db, "COMMIT")) Exec(s.db, "ROLLBACK");
}

void PlayerPrefs::Save() {
    if (S().db) Exec(S().db, "PRAGMA wal_checkpoint(FULL)");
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
