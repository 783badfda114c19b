#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The saved progress: string keys with 32-bit integer or string values. Reads come from memory; every set is
// committed to the store file at once, so a process killed at any moment keeps every value set before the kill.
// Only the keys this process changed are written, so values another process wrote are never put back.
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    // Adds `delta` to an integer value and saves it: held at the limits of int, so a counter at its limit stays
    // there instead of wrapping round. The value added to is the file's as it is now (one another process wrote
    // meanwhile is read in first), so a spend or a reward is never applied to a stale copy. Returns the new value.
    static int AddInt(std::string_view key, int64_t delta);
    // A best value: `value` is saved when it is greater than the value held now (read fresh, as for AddInt);
    // true when it was.
    static bool SetMax(std::string_view key, int value);
    // The value a key gets when it is absent; a key that exists keeps what it holds (also the one of a store
    // that is read only later).
    static void SetDefault(std::string_view key, int value);
    // The integer as the file holds it now: what another process wrote meanwhile is read in first.
    static int GetFreshInt(std::string_view key, int defaultValue = 0);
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

    // How Open treats the file. The game creates the store and moves a damaged one aside (nothing else: a locked,
    // read-only or full store is kept and written later). A tool (`vrellix prefs`) never moves or creates anything
    // until it writes, and a damaged store stays as it is.
    enum class OpenMode { Game, Tool };
    // Opens the store file and reads every value. Only a file SQLite reports corrupt or not a database is moved
    // aside (with its -wal and -shm files), in Game mode, under a name that says so, and a fresh store started;
    // returns the path it was moved to. A store held locked by another program is waited for (openWaitSeconds).
    // A store that cannot be written now keeps every value it holds readable here, and writes are tried again; one
    // that cannot even be opened for writing (a read-only directory, a full disk) is read as it lies. A store still
    // locked after the wait is read later (Tick), and what this session changed meanwhile is put on top of it.
    // A damaged store's values that can still be read are copied into the fresh one before it is moved aside.
    static std::optional<std::filesystem::path> Open(const std::filesystem::path& file, OpenMode mode = OpenMode::Game);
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

    // Whether progress can be saved now: false while values set in this session are not in the file yet (a full
    // disk, a read-only file or directory, another program holding it locked) or when the file could not be read,
    // so that this session must not write over it. Every value stays readable here either way.
    static bool CanSaveNow();
    // Whether the values here are the file's: false when an existing file could not be read or is damaged.
    static bool Loaded();
    // Why progress cannot be saved, in plain words ("the disk is full"); empty when it can.
    static const std::string& Problem();
    // Tries the waiting writes again, waiting for a lock up to `seconds`; true when everything is saved.
    static bool WaitUntilSaved(double seconds);
    // Called every frame: while writes are waiting, tries them again every retrySeconds of real time.
    static void Tick();
    // Values another process committed since the last look (`vrellix prefs set` beside a running game) replace
    // the ones here, for every key this process has not changed since; a scene load calls it before the new
    // scene's components read their values, and AddInt before it changes one. Costs one prepared query when
    // nothing changed.
    static void PickUpOutsideChanges();
    // The file's state of the last damaged store salvaged by Open: values copied, values lost.
    struct Salvage {
        int kept = 0;
        int lost = 0;
    };
    static Salvage LastSalvage();

    static inline double retrySeconds = 3.0;
    static inline double openWaitSeconds = 10.0;
};

}  // namespace vx
