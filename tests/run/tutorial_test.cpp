// The one-time tutorial panels of a fresh installation: texts, keys, saved flags, freezing, and the guided wall tap
// that follows the wall-tap tutorial.
#include "support/run_fixture.h"

namespace vx::test {
namespace {

// Returns the setup step that marks a first launch. Tutorials depend on this flag: a run set up
// without it goes straight into the game.
auto FreshInstall() {
    return [] { PlayerPrefs::SetInt("GameStartedFirstTime", 1); };
}

TEST(Tutorials, EachTutorialShowsTheTextOfItsKey) {
    BareRun run;
    for (LocaleKey key : {GameManager::firstTutorial, GameManager::secondTutorial, GameManager::thirdTutorial,
                          GameManager::zombieTutorial}) {
        // The panel is not closed between keys, so each call has to replace the text of the one
        // before.
        run.gm().ShowTutorial(key);
        EXPECT_EQ(run.gm().localizeTutorial->localizationKey, key.value());
        EXPECT_EQ(run.gm().tutorialText->text(), Shown(key));
        EXPECT_FALSE(run.gm().tutorialText->text().empty());
        EXPECT_TRUE(run.gm().tutorialPanel->activeSelf());
        EXPECT_FALSE(run.gm().pauseButton->activeSelf());
    }
}

TEST(Tutorials, InRunTutorialsFreezeSaveTheirFlagAtOnceAndResumeAtOk) {
    struct Case {
        // A pointer to the member function lets both tutorials go through the same steps, with the
        // saved flag and the number of guided taps as the only differences.
        void (GameManager::*show)();
        const char* flag;
        int guidedWallTaps;
    } cases[] = {{&GameManager::SetSecondTutorial, "Shown360Tutorial", 0},
                 {&GameManager::SetThirdTutorial, "ShownWallTapTutorial", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        BareRun run("Bridge", FreshInstall());
        EventCounter guided;
        GameManager::OnTutorialWallTap.Add(&guided, &EventCounter::Hit);
        run.harness.Tap("startButton");
        // On a fresh installation the start button first brings up the swerve tutorial, and the
        // run begins only after this OK.
        run.harness.Tap("okTutorialButton");
        ASSERT_TRUE(run.gm().isGameStarted);
        // Time has to be running here, or the zero checked below would not prove that the tutorial
        // froze it.
        ASSERT_EQ(Time::timeScale, 1.f);

        (run.gm().*c.show)();
        EXPECT_EQ(Time::timeScale, 0.f);
        EXPECT_TRUE(run.gm().tutorialPanel->activeSelf());
        // Saved before OK: quitting now does not bring the panel back.
        EXPECT_EQ(PlayerPrefs::GetInt(c.flag), 1);
        // Frames passing behind the panel must neither close it nor start the guided wall tap,
        // which waits for OK.
        run.harness.Step(10);
        EXPECT_TRUE(run.gm().tutorialPanel->activeSelf());
        EXPECT_EQ(guided.count, 0);

        run.harness.Tap("okTutorialButton");
        EXPECT_EQ(Time::timeScale, 1.f);
        EXPECT_FALSE(run.gm().tutorialPanel->activeSelf());
        EXPECT_TRUE(run.gm().pauseButton->activeSelf());
        // Only the wall-tap tutorial hands over to the guided wall tap.
        EXPECT_EQ(guided.count, c.guidedWallTaps);
        // The counter lives for one pass of the loop while the event outlives it, so it is taken
        // off before it goes out of scope.
        GameManager::OnTutorialWallTap.Remove(&guided, &EventCounter::Hit);
    }
}

TEST(Tutorials, FirstWallTapZoneOfAFreshInstallationShowsTheTutorialOnce) {
    BareRun run("Bridge", FreshInstall());
    run.harness.Tap("startButton");
    run.harness.Tap("okTutorialButton");
    run.gm().WallTapZoneIn();
    run.harness.Step();
    EXPECT_TRUE(run.gm().tutorialPanel->activeSelf());
    EXPECT_EQ(run.gm().tutorialText->text(), Shown(GameManager::thirdTutorial));
    EXPECT_FALSE(run.gm().wallTapPanel->activeSelf());
    run.harness.Tap("okTutorialButton");
    run.gm().WallTapZoneOut();
    // The first zone is left and given 60 frames to settle, so that the next entry counts as a new
    // visit.
    run.harness.Step(60);

    run.gm().WallTapZoneIn();
    run.harness.Step();
    // The flag saved on the first visit now sends the zone to its ordinary panel instead of the
    // tutorial.
    EXPECT_FALSE(run.gm().tutorialPanel->activeSelf());
    EXPECT_TRUE(run.gm().wallTapPanel->activeSelf());
}

TEST(Tutorials, AnInstallationSetUpBeforeTheFirstLaunchFlagGetsNone) {
    BareRun run("Bridge");
    // One tap is enough here, as no swerve tutorial stands between the button and the run.
    run.harness.Tap("startButton");
    EXPECT_TRUE(run.gm().isGameStarted);
    EXPECT_FALSE(run.gm().tutorialPanel->activeSelf());
    run.gm().WallTapZoneIn();
    run.harness.Step();
    EXPECT_FALSE(run.gm().tutorialPanel->activeSelf());
    // The tutorial is passed over without being recorded as shown, so the flag keeps its default
    // of 0.
    EXPECT_EQ(PlayerPrefs::GetInt("ShownWallTapTutorial"), 0);
}

TEST(Tutorials, SwerveTutorialIsNotShownAgainAfterQuittingWithItUp) {
    BareRun run("Bridge", FreshInstall());
    run.harness.Tap("startButton");
    // The panel must really be up and unanswered, or leaving the scene would prove nothing.
    ASSERT_TRUE(run.gm().tutorialPanel->activeSelf());
    // The scene is left with the panel still up; the next visit starts at once.
    run.harness.Load("Bridge");
    run.harness.Step();
    // No OK follows this tap: the run must start even though the panel was never confirmed on the
    // first visit.
    run.harness.Tap("startButton");
    EXPECT_TRUE(run.gm().isGameStarted);
    EXPECT_FALSE(run.gm().tutorialPanel->activeSelf());
}

}  // namespace
}  // namespace vx::test
