// Sign-in, score submission and the leaderboard screen on the local game-services platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "platform/GameServices.h"
#include "platform/LeaderboardScreen.h"
#include "platform/LocalGameServices.h"
#include "services/GPSLogin.h"
#include "services/LocalizeBase.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Gives an empty directory of its own to each name and process. The process number keeps test runs
// in parallel apart, and removing the directory first clears what an earlier process with the same
// number left behind.
fs::path FreshDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("vx-gps-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The platform, its settings and the data path are static and outlive a test, so SetUp resets all
// three before each one. TearDown restores the settings again, for tests outside this fixture.
class GpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameServices::SetPlatform(nullptr);
        LocalGameServices::settings = LocalGameServicesSettings{};
        Application::persistentDataPath.clear();
    }
    void TearDown() override { LocalGameServices::settings = LocalGameServicesSettings{}; }

    // The cast to a reference throws if another platform is installed, so a wrong setup fails at
    // once.
    static LocalGameServices& Local() { return dynamic_cast<LocalGameServices&>(GameServices::Platform()); }

    // A main menu's sign-in: the answer goes to GPSLogin the way ProcessAuthenticationRequest does it.
    static std::optional<SignInStatus> SignIn(SceneHarness& h) {
        // Stays empty if no answer arrives before StepUntil reaches its limit, so callers compare
        // the result with a status and a lost answer fails too.
        std::optional<SignInStatus> answer;
        GPSLogin::SignIn([&](SignInStatus s) {
            answer = s;
            // Some tests sign in without creating a GPSLogin, so the component is told only if
            // there is one.
            if (s == SignInStatus::Success && GPSLogin::instance) GPSLogin::instance->SetIsGPSLogin(true);
        });
        h.StepUntil([&] { return answer.has_value(); }, 100);
        return answer;
    }

    static GPSLogin& MakeLogin() { return GameObject::Create("GPSLogin").AddComponent<GPSLogin>(); }
};

TEST_F(GpsTest, SignInAnswersDecideTheSignedInState) {
    const struct {
        SignInStatus answer;
        bool signedIn;
    } cases[] = {{SignInStatus::Canceled, false}, {SignInStatus::InternalError, false}, {SignInStatus::Success, true}};
    // The harness is created inside the loop, so each answer meets a new session that starts
    // signed out.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        SceneHarness h = SceneHarness::Empty();
        GPSLogin& login = MakeLogin();
        EXPECT_FALSE(login.GetIsGPSLogin());
        LocalGameServices::settings.signInAnswer = c.answer;
        ASSERT_EQ(SignIn(h), c.answer);
        EXPECT_EQ(GPSLogin::IsSignedIn(), c.signedIn);
        EXPECT_EQ(login.GetIsGPSLogin(), c.signedIn);
    }
}

// A score counts as a new best only if it is higher than the stored one, and equal scores do not.
// With 150 stored, the runs 149, 150, 151, 90 and 400 give two new bests, so two submissions.
TEST_F(GpsTest, OnlyANewBestIsReportedAndOnlyWhileSignedIn) {
    SceneHarness h = SceneHarness::Empty();
    MakeLogin();
    const std::string board = *GPSLogin::LeaderboardFor("City");
    // The stored best that SaveNewBest compares with; the key is "Best Score" followed directly by
    // the map name.
    PlayerPrefs::SetInt("Best ScoreCity", 100);

    // Signed out: a new best is kept locally and never submitted, not even after a later sign-in.
    EXPECT_TRUE(GPSLogin::SaveNewBest(150, "City", board));
    EXPECT_EQ(PlayerPrefs::GetInt("Best ScoreCity"), 150);
    ASSERT_EQ(SignIn(h), SignInStatus::Success);
    EXPECT_EQ(Local().ScoreCount(board), 0);

    const struct {
        int score;
        bool newBest;
        int best;
    } runs[] = {{149, false, 150}, {150, false, 150}, {151, true, 151}, {90, false, 151}, {400, true, 400}};
    int submitted = 0;
    for (const auto& r : runs) {
        SCOPED_TRACE(r.score);
        EXPECT_EQ(GPSLogin::SaveNewBest(r.score, "City", board), r.newBest);
        // Adds 1 for a new best and 0 otherwise: 0, 0, 1, 1, 2 over the runs.
        submitted += r.newBest;
        EXPECT_EQ(PlayerPrefs::GetInt("Best ScoreCity"), r.best);
        EXPECT_EQ(Local().ScoreCount(board), submitted);
    }
    EXPECT_EQ(Local().BestScore(board), 400);
    // A board without scores answers nullopt, not 0.
    EXPECT_EQ(Local().BestScore(*GPSLogin::LeaderboardFor("Bridge")), std::nullopt);
}

// A score reported while signed out is dropped, not queued: after signing in, the count is 1 for
// the second report alone.
TEST_F(GpsTest, ReportScoreSubmitsNothingWhenSignedOut) {
    SceneHarness h = SceneHarness::Empty();
    GPSLogin::ReportScore(500, "vrellix.lb.city");
    EXPECT_EQ(Local().ScoreCount("vrellix.lb.city"), 0);
    ASSERT_EQ(SignIn(h), SignInStatus::Success);
    GPSLogin::ReportScore(500, "vrellix.lb.city");
    EXPECT_EQ(Local().ScoreCount("vrellix.lb.city"), 1);
}

TEST_F(GpsTest, LeaderboardIdentifiersComeFromTheBuildSettingsByMapName) {
    SceneHarness h = SceneHarness::Empty();
    EXPECT_EQ(GPSLogin::LeaderboardFor("City"), "vrellix.lb.city");
    EXPECT_EQ(GPSLogin::LeaderboardFor("SkyRocks"), "vrellix.lb.skyrocks");
    EXPECT_EQ(GPSLogin::LeaderboardFor("MainMenu"), std::nullopt);
    // Map names are matched with their exact case.
    EXPECT_EQ(GPSLogin::LeaderboardFor("city"), std::nullopt);
}

TEST_F(GpsTest, ScoresAreKeptInTheDataDirectoryAcrossRuns) {
    const fs::path dir = FreshDir("keep");
    {
        SceneHarness h = SceneHarness::Empty({.dataDir = dir});
        ASSERT_EQ(SignIn(h), SignInStatus::Success);
        GPSLogin::ReportScore(321, "vrellix.lb.port");
    }
    EXPECT_TRUE(fs::exists(dir / "leaderboards.db"));
    // The second session opens the directory only after the first harness has left its scope.
    SceneHarness h = SceneHarness::Empty({.dataDir = dir});
    EXPECT_FALSE(GPSLogin::IsSignedIn()) << "each session signs in again";
    EXPECT_EQ(Local().BestScore("vrellix.lb.port"), 321);
}

TEST_F(GpsTest, ADamagedStoreIsMovedAsideAndReplaced) {
    const fs::path dir = FreshDir("damaged");
    {
        // The inner scope closes the stream, so the bad bytes are on disk before the harness
        // starts.
        std::ofstream bad(dir / "leaderboards.db", std::ios::binary);
        bad << std::string(8192, '\x5a');
    }
    SceneHarness h = SceneHarness::Empty({.dataDir = dir});
    ASSERT_EQ(SignIn(h), SignInStatus::Success);
    GPSLogin::ReportScore(77, "vrellix.lb.rally");
    EXPECT_EQ(Local().BestScore("vrellix.lb.rally"), 77);
    // Counts the names that begin with the damaged prefix; rfind from position 0 matches only at
    // the start. Exactly one means that the bad file was kept, and moved once.
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir))
        aside += e.path().filename().string().rfind("leaderboards.db.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

TEST_F(GpsTest, LeaderboardScreenListsEveryMapsBestAndCloses) {
    SceneHarness h = SceneHarness::Empty();
    SceneManager::Register("Blank", [](Scene&) {});
    h.Load("Blank");
    MakeLogin();

    // Asked for while signed out, the screen must not appear, even after a step.
    GPSLogin::ShowLeaderboards();
    h.Step();
    EXPECT_EQ(Local().openScreen(), nullptr) << "the screen needs a signed-in player";

    ASSERT_EQ(SignIn(h), SignInStatus::Success);
    GPSLogin::ReportScore(1200, "vrellix.lb.city");
    // Lower than the 1200 before it, so row 0 must still show 1200.
    GPSLogin::ReportScore(900, "vrellix.lb.city");
    GPSLogin::ReportScore(45, "vrellix.lb.skyrocks");
    GPSLogin::ShowLeaderboards();
    h.Step();
    LeaderboardScreen* screen = Local().openScreen();
    ASSERT_NE(screen, nullptr);
    // One row per map, in map order and including maps without a score, which show "-".
    ASSERT_EQ(screen->rows.size(), 14u);
    auto text = [](Text* t) { return t->text(); };
    // Each row names its map in the player's language.
    auto name = [&](int row) -> GameObject& {
        // The label is found by its child name, which ends in the row number.
        return screen->rows[row].root->transform().Find("LeaderboardName" + std::to_string(row))->gameObject();
    };
    EXPECT_EQ(name(0).GetComponent<Text>()->text(), LocalizeBase::GetLocalizedString("mapCity"));
    EXPECT_EQ(text(screen->rows[0].scoreText), "1200");
    EXPECT_EQ(name(1).GetComponent<Text>()->text(), LocalizeBase::GetLocalizedString("mapBridge"));
    EXPECT_EQ(text(screen->rows[1].scoreText), "-");
    EXPECT_EQ(name(13).GetComponent<Text>()->text(), LocalizeBase::GetLocalizedString("mapSkyRocks"));
    EXPECT_EQ(text(screen->rows[13].scoreText), "45");

    // It stays over the next scene until closed.
    h.Load("Blank");
    h.Step();
    // The same pointer as before, so the screen itself outlived the scene change and was not built
    // again.
    ASSERT_EQ(Local().openScreen(), screen);
    h.Tap("LeaderboardCloseButton");
    EXPECT_EQ(Local().openScreen(), nullptr);
}

// The first GPSLogin outlives scene loads and keeps its flag, so a sign-in lasts when a scene
// creates another one.
TEST_F(GpsTest, FirstLoginComponentSurvivesAndCopiesGo) {
    SceneHarness h = SceneHarness::Empty();
    SceneManager::Register("Blank", [](Scene&) {});
    h.Load("Blank");
    GPSLogin& first = MakeLogin();
    first.SetIsGPSLogin(true);
    h.Load("Blank");
    GPSLogin& copy = MakeLogin();
    // Checked before the next step: the copy is already marked when AddComponent returns.
    EXPECT_TRUE(copy.gameObject().destroyed());
    h.Step();
    // After the step, instance must still be the first component; the copy's removal may neither
    // clear nor replace it.
    ASSERT_EQ(GPSLogin::instance, &first);
    EXPECT_TRUE(GPSLogin::instance->GetIsGPSLogin());
}

}  // namespace
}  // namespace vx
