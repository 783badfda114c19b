// Saved progress read back from a store file another program could have written: the input is either the raw bytes
// of the file (first byte even) or rows of key, type and value put into a sound store (odd). Opening, listing and
// reading every value must work or fail plainly, never crash.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {
const fs::path& Dir() {
    static const fs::path dir = [] {
        spdlog::set_level(spdlog::level::off);
        auto d = fs::temp_directory_path() / ("vx-fuzz-prefs-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Rows: [key length][key][type 0..4][value length][value]; type picks how the value column is stored.
void WriteRows(const fs::path& file, const uint8_t* p, std::size_t n) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return;
    sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, ival, sval) VALUES(?, ?, ?)", -1, &st, nullptr);
    std::size_t i = 0;
    auto byte = [&]() -> int { return i < n ? p[i++] : -1; };
    auto take = [&](std::size_t len) {
        len = std::min(len, n - i);
        std::string s(reinterpret_cast<const char*>(p + i), len);
        i += len;
        return s;
    };
    while (i < n) {
        const int keyLength = byte();
        const std::string key = take(static_cast<std::size_t>(std::max(keyLength, 0)));
        const int typeByte = byte();
        if (typeByte < 0) break;
        const int type = typeByte % 5;
        const std::string value = take(static_cast<std::size_t>(std::max(byte(), 0)));
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        switch (type) {
            case 0:  // an integer of any size
                sqlite3_bind_int64(st, 2, static_cast<sqlite3_int64>(std::hash<std::string>{}(value)));
                sqlite3_bind_null(st, 3);
                break;
            case 1:  // text
                sqlite3_bind_null(st, 2);
                sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                break;
            case 2:  // a blob where text belongs
                sqlite3_bind_null(st, 2);
                sqlite3_bind_blob(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                break;
            case 3:  // a real where an integer belongs
                sqlite3_bind_double(st, 2, static_cast<double>(value.size()) * 1e300);
                sqlite3_bind_null(st, 3);
                break;
            default:  // nothing at all
                sqlite3_bind_null(st, 2);
                sqlite3_bind_null(st, 3);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(Dir(), ec)) fs::remove(e.path(), ec);
    const fs::path file = vx::PlayerPrefs::StoreFile(Dir());
    if (data[0] % 2 == 0) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    } else {
        WriteRows(file, data + 1, size - 1);
    }
    const auto mode = data[0] & 2 ? vx::PlayerPrefs::OpenMode::Tool : vx::PlayerPrefs::OpenMode::Game;
    vx::PlayerPrefs::Open(file, mode);
    for (const auto& e : vx::PlayerPrefs::List()) {
        if (e.isString) {
            (void)vx::PlayerPrefs::GetString(e.key);
        } else {
            (void)vx::PlayerPrefs::GetInt(e.key, -1);
        }
    }
    vx::PlayerPrefs::SetInt("Coins", 5);
    if (vx::PlayerPrefs::CanSaveNow() && vx::PlayerPrefs::GetInt("Coins") != 5) __builtin_trap();
    vx::PlayerPrefs::Close();
    return 0;
}
