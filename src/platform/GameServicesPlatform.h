#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The sign-in answers of the game-services platform.
enum class SignInStatus { Success = 0, InternalError = 1, Canceled = 2 };

struct LeaderboardInfo {
    std::string id;     // the platform's identifier
    std::string title;  // what its screen calls it
};

// The shape of a game-services platform (sign-in, score submission, its own leaderboard screen), so that a phone
// build can put the real client behind it. Answers arrive on the main thread, some frames after the call.
class GameServicesPlatform {
public:
    virtual ~GameServicesPlatform() = default;

    virtual void Authenticate(std::function<void(SignInStatus)> answer) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual std::string LocalPlayerName() const = 0;
    // Submits a score; `done` (may be empty) hears whether it was accepted.
    virtual void ReportScore(int64_t score, std::string_view leaderboardId, std::function<void(bool)> done) = 0;
    // Opens the platform's screen with every leaderboard.
    virtual void ShowLeaderboardUI() = 0;
    // A real platform knows its leaderboards from its own console; a local one is told their titles here.
    virtual void DescribeLeaderboards(std::vector<LeaderboardInfo> boards) = 0;
};

}  // namespace vx
