#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "platform/GameServicesPlatform.h"
#include "platform/PlatformServices.h"

namespace vx {

class LeaderboardScreen;

struct LocalGameServicesSettings {
    // What a sign-in answers (tests try the failures).
    SignInStatus signInAnswer = SignInStatus::Success;
    double answerSeconds = 0.3;  // real time before an answer arrives
    std::string playerName = "Player";
};

// The game-services platform, locally: a player profile that signs in, and leaderboards kept in SQLite in
// `<data dir>/leaderboards.db` (in memory without a data directory). Every submitted score is kept; a board's
// entry is its best. Only a store SQLite reports damaged is moved aside (with its -wal and -shm files) and replaced;
// one that is locked, read-only or on a full disk keeps the scores submitted meanwhile in memory, counts them in
// the best scores, and writes them once it can (tried on each score and every few seconds, never waiting for a
// lock: every call comes from the main thread).
class LocalGameServices final : public GameServicesPlatform, public PlatformServices::Client {
public:
    static constexpr const char* kFileName = "leaderboards.db";
    static inline LocalGameServicesSettings settings;
    // The leaderboard screen, built by the scene side and installed there (scenes/LeaderboardScreenBuilder).
    static inline Template screenTemplate;

    LocalGameServices();
    ~LocalGameServices() override;

    void Authenticate(std::function<void(SignInStatus)> answer) override;
    bool IsAuthenticated() const override { return signedIn; }
    std::string LocalPlayerName() const override;
    void ReportScore(int64_t score, std::string_view leaderboardId, std::function<void(bool)> done) override;
    void ShowLeaderboardUI() override;
    void DescribeLeaderboards(std::vector<LeaderboardInfo> boards) override;

    std::optional<int64_t> BestScore(std::string_view leaderboardId);
    int ScoreCount(std::string_view leaderboardId);
    // The screen while it is open, else null.
    LeaderboardScreen* openScreen() const;
    // Signs the profile out (a player switching accounts; tests).
    void SignOut() { signedIn = false; }

    void Tick() override;
    void OnEngineShutdown() override;

private:
    struct Db;
    struct UnsavedScore {
        std::string leaderboard, player;
        int64_t score;
        int64_t submitted;
    };
    bool Store();
    bool WriteUnsaved();
    void Later(std::function<void()> call);

    std::unique_ptr<Db> db;
    bool signedIn = false;
    std::string player;
    std::vector<LeaderboardInfo> boards;
    struct Pending {
        double due;
        std::function<void()> call;
    };
    std::vector<Pending> pending;
    std::vector<UnsavedScore> unsaved;  // submitted but not in the file yet
    bool unsavedFailing = false;
    int failedWrites = 0;  // tries in a row that could not write them (said once, then counted)
    double unsavedRetryAt = 0;
    LeaderboardScreen* screen = nullptr;
};

}  // namespace vx
