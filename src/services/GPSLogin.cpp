/*
 * Keeps one sign-in component alive across scenes and passes sign-in, score and leaderboard calls
 * on to GameServices::Platform(). At a run's end SaveNewBest saves the score locally before
 * ReportScore asks about sign-in, so a signed-out player still keeps the best.
 */
#include "services/GPSLogin.h"

#include <exception>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "platform/GameServices.h"
#include "services/GameData.h"
#include "services/SavedProgressKeys.h"

namespace vx {

void GPSLogin::Awake() {
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    DescribeLeaderboards();
}

// A surplus copy is destroyed too; the comparison keeps it from clearing the surviving instance.
void GPSLogin::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GPSLogin::SignIn(std::function<void(SignInStatus)> answer) {
    GameServices::Platform().Authenticate(std::move(answer));
}

bool GPSLogin::IsSignedIn() { return GameServices::Platform().IsAuthenticated(); }

void GPSLogin::ReportScore(int score, const std::string& levelLeaderboard) {
    if (!IsSignedIn()) return;
    GameServices::Platform().ReportScore(score, levelLeaderboard, nullptr);
}

bool GPSLogin::SaveNewBest(int score, std::string_view sceneName, const std::string& levelLeaderboard) {
    const std::string key = keys::BestScore(sceneName);
    if (!PlayerPrefs::SetMax(key, score)) return false;
    ReportScore(score, levelLeaderboard);
    return true;
}

void GPSLogin::ShowLeaderboards() {
    // Described again before opening, which retries a list that could not be built in Awake.
    DescribeLeaderboards();
    GameServices::Platform().ShowLeaderboardUI();
}

std::optional<std::string> GPSLogin::LeaderboardFor(std::string_view sceneName) {
    try {
        return GameData::Get().build.LeaderboardFor(sceneName);
    } catch (const std::exception& e) {
        Log::Error("Leaderboards: no build settings ({})", e.what());
        return std::nullopt;
    }
}

void GPSLogin::DescribeLeaderboards() {
    // Filled completely before it is sent: a failed load or a missing index (at throws) ends in
    // the catch, and the platform gets no partial list.
    std::vector<LeaderboardInfo> boards;
    try {
        const BuildSettings& build = GameData::Get().build;
        for (Levels level : AllLevels())
            boards.push_back({build.leaderboards.at(static_cast<std::size_t>(level)), std::string(LevelName(level))});
    } catch (const std::exception& e) {
        Log::Error("Leaderboards: no build settings ({})", e.what());
        return;
    }
    GameServices::Platform().DescribeLeaderboards(std::move(boards));
}

}  // namespace vx
