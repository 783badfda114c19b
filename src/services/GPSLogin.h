#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "platform/GameServicesPlatform.h"

namespace vx {

// The one long-lived component that remembers whether the last game-services sign-in succeeded. The first
// instance survives scene loads; a later copy destroys itself at once. Its static helpers are how the menus and
// the run controller talk to the platform:
//     GPSLogin::SignIn([this](SignInStatus s) { ProcessAuthenticationRequest(s); });      // main menu start
//     levelLeaderboard = GPSLogin::LeaderboardFor(sceneName).value_or(levelLeaderboard);  // race scene start
//     GPSLogin::ReportScore(score, levelLeaderboard);                                    // new best at run end
class GPSLogin : public Behaviour {
public:
    static inline GPSLogin* instance = nullptr;

    // The last sign-in reported success.
    bool isLogIn = false;

    void Awake() override;
    void OnDestroy() override;

    bool GetIsGPSLogin() const { return isLogIn; }
    void SetIsGPSLogin(bool isLogin) { isLogIn = isLogin; }

    // Asks the platform to sign the player in; `answer` hears the status on the main thread.
    static void SignIn(std::function<void(SignInStatus)> answer);
    // The platform's own signed-in query.
    static bool IsSignedIn();
    // Submits `score` to the leaderboard when the platform reports a signed-in player; otherwise nothing (the score
    // is never submitted later). The platform's answer is ignored.
    static void ReportScore(int score, const std::string& levelLeaderboard);
    // The run's end: when `score` beats the saved best of the map ("Best Score" + scene name), saves it as the new
    // best and reports it. Returns whether it was a new best; a score equal to the best is not one.
    static bool SaveNewBest(int score, std::string_view sceneName, const std::string& levelLeaderboard);
    // Opens the platform's screen with every leaderboard.
    static void ShowLeaderboards();
    // The leaderboard identifier of the map scene with that name; nothing for a name that is not a map.
    static std::optional<std::string> LeaderboardFor(std::string_view sceneName);
    // Tells the platform the fourteen maps' leaderboards (identifier and title) from the build settings.
    static void DescribeLeaderboards();
};

}  // namespace vx
