#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The saved progress: string keys with 32-bit integer or string values. Reads come from memory; every set is
// committed to the store file at once, so a process killed at any moment keeps every value set before the kill.
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Forces everything to disk now.
    static void Save();

    // Several values that belong together (a spin's cost and its car, a reward's coins and its flag) are saved all
    // at once: every set made while a Transaction lives is committed in one SQLite transaction when it ends, so a
    // process killed at any moment keeps either none or all of them. Transactions nest; the outermost commits.
    //     { PlayerPrefs::Transaction t; PlayerPrefs::SetInt("Coins", coins - 100); PlayerPrefs::SetInt(...); }
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    // Opens (or creates) the store file. A file that cannot be opened or fails its integrity check is moved aside
    // under a name that says so, with a warning naming both files, and a fresh store is used. Returns the path of the
    // file moved aside, if any.
    static std::optional<std::filesystem::path> Open(const std::filesystem::path& file);
    // A store that lives in memory only (tests); starts empty.
    static void UseMemoryStore();
    static void Close();
    static std::filesystem::path StoreFile(const std::filesystem::path& dataDir) { return dataDir / "progress.db"; }

    struct Entry {
        std::string key;
        bool isString;
        int intValue;
        std::string stringValue;
    };
    static std::vector<Entry> List();
};

}  // namespace vx
