// The wall-tap stage on the run side: banner, timer read-out and fill, win, loss, and the first-zone tutorial.
#include "engine/render/Animator.h"
#include "support/run_fixture.h"

namespace vx::test {
namespace {

// Puts the car on the wall: the stage is on and the timer counts.
void HoldWall(GameManager& gm) {
    gm.isWallTapStage = true;
    gm.StartWallTapTimer();
}

// Six frames of 0.25 s reach the 1.5 s limit. Until then the fill is the time divided by 1.5, so
// 0.75 s gives 0.5. The halves tell the rounding rule apart from rounding up: 0.5 s shows "0" and
// 1.5 s shows "2", both even.
TEST(WallTapTimer, ReadOutRoundsHalvesToEvenAndWinsAtOneAndAHalfSeconds) {
    // Frames of a quarter second add up exactly, so the halves are met exactly.
    BareRun run("Bridge", BareRunOptions{.frameTime = 0.25f, .wallTapScore = 50});
    GameManager& gm = run.gm();
    run.harness.Tap("startButton");
    HoldWall(gm);
    EXPECT_TRUE(gm.wallTapMask->activeSelf());
    struct Step {
        float time;
        const char* shown;
        float fill;
    };
    const Step steps[] = {{0.25f, "0", 0.25f / 1.5f},
                          {0.5f, "0", 0.5f / 1.5f},
                          {0.75f, "1", 0.5f},
                          {1.0f, "1", 1 / 1.5f},
                          {1.25f, "1", 1.25f / 1.5f}};
    for (const Step& s : steps) {
        run.harness.Step();
        EXPECT_FLOAT_EQ(gm.wallTapTime, s.time);
        EXPECT_EQ(gm.wallTapTimerText->text(), s.shown) << "at " << s.time;
        EXPECT_NEAR(gm.wallTapTimer->fillAmount, s.fill, 1e-6) << "at " << s.time;
        EXPECT_FALSE(gm.isWallTapStageFinished);
    }
    run.harness.Step();  // 1.5 s: "2", full, won
    EXPECT_EQ(gm.wallTapTimerText->text(), "2");
    EXPECT_TRUE(gm.isWallTapStageFinished);
    EXPECT_FALSE(gm.startWallTapTimer);
    // The winning frame has already emptied the fill, although the read-out still shows "2". The
    // test below finds the read-out back at "0" after the stage has cleared.
    EXPECT_EQ(gm.wallTapTimer->fillAmount, 0.f);
    EXPECT_EQ(gm.wallTapText->text(), "Perfect!");
    EXPECT_TRUE(gm.incScorePanel->activeSelf());
    EXPECT_EQ(gm.incScoreText->text(), "+50");
}

TEST(WallTapTimer, AWinPaysItsBonusOnceAndTheStageClearsHalfASecondLater) {
    BareRun run("Bridge", BareRunOptions{.wallTapScore = 50});
    GameManager& gm = run.gm();
    run.harness.Tap("startButton");
    EventCounter flames;
    GameManager::OnActivateExhaust.Add(&flames, &EventCounter::Hit);
    HoldWall(gm);
    ASSERT_TRUE(run.harness.StepUntil([&] { return gm.isWallTapStageFinished; }, 200));
    EXPECT_EQ(flames.count, 1);
    // Winning sets the finished flag but leaves the stage on; the delayed clearing switches it off
    // later, along with the mask.
    EXPECT_TRUE(gm.isWallTapStage);
    // The car keeps asking for the timer while it slides; that only keeps the flag and the mask.
    for (int i = 0; i < 20; ++i) {
        gm.StartWallTapTimer();
        run.harness.Step();
    }
    run.harness.Step(120);
    // A second payment would make this 100. The count of flames below guards the same rule for the
    // event.
    EXPECT_EQ(gm.score, 50);
    EXPECT_EQ(flames.count, 1);
    EXPECT_FALSE(gm.isWallTapStage);
    EXPECT_FALSE(gm.wallTapMask->activeSelf());
    EXPECT_EQ(gm.wallTapTimerText->text(), "0");
    EXPECT_EQ(gm.wallTapTime, 0.f);
}

TEST(WallTapTimer, ALossShowsNoBonus) {
    BareRun run("Bridge", BareRunOptions{.wallTapScore = 50});
    GameManager& gm = run.gm();
    run.harness.Tap("startButton");
    HoldWall(gm);
    run.harness.Step(30);
    // The spawner's loss: the stage ends, the flag is clear.
    gm.isWallTapStage = false;
    // The finished flag is raised only after this call, so FinishWallTap runs with it false, as it
    // does for the lost text in the banner test.
    gm.FinishWallTap(GameManager::wallTapLostText);
    gm.isWallTapStageFinished = true;
    EXPECT_EQ(gm.wallTapText->text(), Shown("tryAgain"));
    run.harness.Step(150);
    EXPECT_EQ(gm.score, 0);
    EXPECT_FALSE(gm.incScorePanel->activeSelf());
    EXPECT_FALSE(gm.wallTapMask->activeSelf());
}

TEST(WallTapTimer, FrozenTimeNeitherCountsNorWins) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    run.harness.Tap("startButton");
    HoldWall(gm);
    run.harness.Step(10);
    Time::timeScale = 0;
    // With a time scale of zero each frame adds nothing, so the held value must come back exactly,
    // however many frames pass.
    const float held = gm.wallTapTime;
    run.harness.Step(200);
    EXPECT_EQ(gm.wallTapTime, held);
    EXPECT_FALSE(gm.isWallTapStageFinished);
}

TEST(WallTapBanner, ZoneInShowsTheBannerAndResetsItsTextOnTheWayOut) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    run.harness.Tap("startButton");
    EventCounter flamesOff;
    GameManager::OnDeactivateExhaust.Add(&flamesOff, &EventCounter::Hit);
    gm.localizeWallTapText->localizationKey = "perfect";  // left from the last stage
    gm.WallTapZoneIn();
    EXPECT_EQ(flamesOff.count, 1);
    EXPECT_TRUE(gm.wallTapPanel->activeSelf());
    // WallTapZoneIn shows whatever key the text holds, so the stale "perfect" appears here. The
    // key goes back to "walltapZone" at the end of the way out, which is what makes the next
    // banner right.
    EXPECT_EQ(gm.wallTapText->text(), Shown("perfect"));
    run.harness.Step();
    EXPECT_TRUE(gm.wallTapAnim->IsPlaying("WallTapZoneIn"));
    // The two runs of 51 frames carry the banner past the end of the way in and then past the end
    // of the way out; after the second the panel is off.
    run.harness.Step(51);
    EXPECT_TRUE(gm.wallTapAnim->IsPlaying("WallTapZoneOut"));
    run.harness.Step(51);
    EXPECT_FALSE(gm.wallTapPanel->activeSelf());
    EXPECT_EQ(gm.localizeWallTapText->localizationKey, "walltapZone");
    EXPECT_EQ(gm.wallTapText->text(), Shown("walltapZone"));
}

TEST(WallTapBanner, TheBannerShowsTheResultItWasGiven) {
    struct Case {
        LocaleKey result;
        bool won;
    };
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    // Both results use one run, so the second case also shows that the first banner left nothing
    // behind.
    for (Case c : {Case{GameManager::wallTapWonText, true}, Case{GameManager::wallTapLostText, false}}) {
        gm.isWallTapStageFinished = c.won;
        gm.FinishWallTap(c.result);
        EXPECT_EQ(gm.localizeWallTapText->localizationKey, c.result.value());
        EXPECT_EQ(gm.wallTapText->text(), Shown(c.result));
        EXPECT_TRUE(gm.wallTapPanel->activeSelf());
        run.harness.Step(110);
        EXPECT_FALSE(gm.wallTapPanel->activeSelf());
        EXPECT_EQ(gm.wallTapText->text(), Shown("walltapZone")) << "ready for the next zone";
    }
}

TEST(WallTapBanner, FirstZoneOfAFreshInstallationTeachesInstead) {
    // Both earlier tutorial marks are set here but "ShownWallTapTutorial" is not, which leaves the
    // wall-tap lesson still due.
    BareRun run("Bridge", [] {
        PlayerPrefs::SetInt("GameStartedFirstTime", 1);
        PlayerPrefs::SetInt("ShownFirstTutorial", 1);
    });
    GameManager& gm = run.gm();
    EventCounter assists;
    GameManager::OnTutorialWallTap.Add(&assists, &EventCounter::Hit);
    run.harness.Tap("startButton");
    ASSERT_TRUE(gm.isGameStarted);
    gm.WallTapZoneIn();
    EXPECT_FALSE(gm.wallTapPanel->activeSelf());
    EXPECT_TRUE(gm.tutorialPanel->activeSelf());
    EXPECT_EQ(gm.tutorialText->text(), "Wall Tap zones give you extra points as well");
    EXPECT_EQ(Time::timeScale, 0.f);
    // The mark is stored while the panel is still open, so the lesson counts as shown before the
    // player has tapped OK.
    EXPECT_EQ(PlayerPrefs::GetInt("ShownWallTapTutorial"), 1);
    // The button must work at a time scale of zero, since its tap is what starts time again and
    // raises OnTutorialWallTap.
    run.harness.Tap("okTutorialButton");
    EXPECT_EQ(assists.count, 1);  // the guided wall tap follows
    EXPECT_EQ(Time::timeScale, 1.f);
    gm.WallTapZoneIn();  // later zones show the banner
    EXPECT_TRUE(gm.wallTapPanel->activeSelf());
}

}  // namespace
}  // namespace vx::test
