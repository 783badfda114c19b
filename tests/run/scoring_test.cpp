// Points, coins, the bonus count-up, the zombie multiplier, power-ups and quest progress.
#include "engine/render/Animator.h"
#include "services/QuestSelection.h"
#include "support/run_fixture.h"

namespace vx::test {
namespace {

// The coin counter starts from the saved balance of 5, so one coin makes it 6, while the three
// points go to the score alone.
TEST(Scoring, PointsAndCoinsShowOnTheCounters) {
    BareRun run("Bridge", [] { PlayerPrefs::SetInt("Coins", 5); });
    GameManager& gm = run.gm();
    for (int i = 0; i < 3; ++i) gm.IncreaseScore();
    gm.IncreaseCoin();
    EXPECT_EQ(gm.score, 3);
    EXPECT_EQ(gm.scoreText->text(), "3");
    EXPECT_EQ(gm.coins, 6);
    EXPECT_EQ(gm.coinText->text(), "6");
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);  // saved when the run ends, not per coin
    EXPECT_EQ(gm.collectScoreForCoins, 0);       // the points-for-coins counter is Rally's
}

TEST(Scoring, RallyGivesACoinEveryTwentyPoints) {
    BareRun run("Rally");
    GameManager& gm = run.gm();
    // Nineteen points stop one short of the price of a coin, which shows that the coin comes on
    // exactly the twentieth point and that the counter starts over at 0.
    for (int i = 0; i < 19; ++i) gm.IncreaseScore();
    EXPECT_EQ(gm.collectScoreForCoins, 19);
    EXPECT_EQ(gm.collectScoreForCoinsText->text(), "x 19");
    EXPECT_EQ(gm.coins, 0);
    gm.IncreaseScore();
    EXPECT_EQ(gm.coins, 1);
    EXPECT_EQ(gm.collectScoreForCoins, 0);
    EXPECT_EQ(gm.collectScoreForCoinsText->text(), "x 0");
    // Forty more points cross the twenty mark twice, so the coins go from 1 to 3. The score is not
    // spent on coins: 19 + 1 + 40 leaves it at 60.
    for (int i = 0; i < 40; ++i) gm.IncreaseScore();
    EXPECT_EQ(gm.coins, 3);
    EXPECT_EQ(gm.score, 60);
}

// The count-up's end depends on how the frame times add up to a second; a point scored meanwhile never lifts the
// score above the count-up's target.
TEST(Scoring, BonusCountUpAbsorbsPointsScoredMeanwhile) {
    struct Case {
        float frameTime;
        int expectedBelowTarget;
    };
    // At 1/60 and 1/50 the count-up ends on its target, while at 1/30 it ends one point short. The
    // target is the score at the start plus the bonus, 7 + 50 = 57, so the last case expects 56.
    for (Case c : {Case{1.f / 60, 0}, Case{1.f / 50, 0}, Case{1.f / 30, 1}}) {
        BareRun run("Bridge", BareRunOptions{.frameTime = c.frameTime});
        GameManager& gm = run.gm();
        for (int i = 0; i < 7; ++i) gm.IncreaseScore();
        gm.IncScoreAnim(50, gm.defaultIncScorePanelPosition);
        EXPECT_TRUE(gm.incScorePanel->activeSelf());
        EXPECT_EQ(gm.incScoreText->text(), "+50");
        EXPECT_TRUE(gm.incScoreAnimator->IsPlaying("IncScore"));
        // Ten frames are at most a third of a second at these frame times, so the one-second
        // count-up is still under way when the next point is scored.
        run.harness.Step(10);
        gm.IncreaseScore();  // an obstacle point during the count-up
        // The highest score is tracked frame by frame because a brief overshoot that is corrected
        // later would not show in the final value.
        int highest = gm.score;
        // With the ten frames before, this makes 90 frames, which is 1.5 s at the shortest frame
        // time and so enough for the count-up to end and the label to hide in all three cases.
        for (int i = 0; i < 80; ++i) {
            run.harness.Step();
            highest = std::max(highest, gm.score);
        }
        EXPECT_EQ(gm.score, 57 - c.expectedBelowTarget) << "frame time " << c.frameTime;
        EXPECT_LE(highest, 57);
        EXPECT_FALSE(gm.incScorePanel->activeSelf());
        EXPECT_EQ(gm.scoreText->text(), std::to_string(gm.score));
    }
}

TEST(Scoring, BonusLabelSitsAtTheFixedPlaceOrBesideAWorldPosition) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    auto* rt = gm.incScorePanel->GetComponent<RectTransform>();
    gm.IncScoreAnim(10, gm.defaultIncScorePanelPosition);
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(540, 310));
    const glm::vec3 world{2, 0.5f, -3};
    // A world position takes the other path: it is projected to the screen, moved 150 to the right
    // there and only then turned into canvas units. Adding the 150 after the conversion would give
    // another place wherever the canvas is scaled.
    gm.IncScoreAnim(10, world);
    const glm::vec3 screen = Camera::main()->WorldToScreenPoint(world);
    const glm::vec2 expected = gm.uiCanvas->ScreenToCanvas({screen.x + 150, screen.y});
    EXPECT_NEAR(rt->anchoredPosition.x, expected.x, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition.y, expected.y, 1e-3);
}

TEST(Scoring, ThirtyHitsClearTheRoadAndTheCountResetsOneRealSecondLater) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    EventCounter hides;
    GameManager::OnHide.Add(&hides, &EventCounter::Hit);
    // The hits differ in position but all add to one count, and the twenty-ninth must not yet
    // clear the road.
    for (int i = 0; i < 29; ++i) gm.IncreaseCollectMultiplier({0, 0, -10.f * i});
    EXPECT_EQ(hides.count, 0);
    gm.IncreaseCollectMultiplier({0, 0, 0});
    EXPECT_EQ(hides.count, 1);
    EXPECT_EQ(gm.collectMultiplierText->text(), "x 30");
    EXPECT_TRUE(gm.multiplierIcon->activeSelf());

    // The reset counts real time: it also happens on a frozen screen.
    Time::timeScale = 0;
    run.harness.Step(25);  // 0.5 s
    gm.IncreaseCollectMultiplier({0, 0, 0});
    EXPECT_EQ(hides.count, 2);  // a hit within that second clears the road again
    EXPECT_EQ(gm.collectMultiplier, 31);
    // 25 + 26 frames are 1.02 s since the thirtieth hit but only 0.52 s since the thirty-first.
    // The later hit therefore clears the road again without putting off the reset.
    run.harness.Step(26);
    EXPECT_EQ(gm.collectMultiplier, 0);
    EXPECT_FALSE(gm.multiplierIcon->activeSelf());
    EXPECT_EQ(gm.collectMultiplierText->text(), "x 31");  // keeps its last value until the next hit
}

TEST(Scoring, ZombieEffectsAreARingOfEight) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    ASSERT_EQ(gm.zombieDeathFx.size(), 8u);
    for (GameObject* fx : gm.zombieDeathFx) {
        // The effects hang under the road, so a burst travels along with it, and they wait 100
        // units below the ground until a hit needs one.
        EXPECT_EQ(fx->transform().parent(), &gm.road->transform());
        EXPECT_NEAR(fx->transform().position().y, -100, 1e-3);
    }
    // Eight hits use each effect once, and the index runs from 0 through 7 and wraps back to 0.
    for (int i = 0; i < 8; ++i) gm.IncreaseCollectMultiplier({1.f * i, 0, -5});
    EXPECT_EQ(gm.zombieFxIndex, 0);
    run.harness.Step(50);                      // 1 s
    gm.IncreaseCollectMultiplier({9, 0, -5});  // the ninth reuses the first effect
    GameObject* first = gm.zombieDeathFx[0];
    EXPECT_NEAR(first->transform().position().x, 9, 1e-4);
    EXPECT_TRUE(first->activeSelf());
    // 50 + 51 frames are 2.02 s after the first hit, which is when its two-second timer runs out.
    // The ninth hit shares that effect and so shows for only about one second, since reuse does
    // not cancel the older timer.
    run.harness.Step(51);  // the first hit's timer ends now and hides it early
    EXPECT_FALSE(first->activeSelf());
    // Hiding leaves the same object in its slot, ready for the next time round the ring.
    EXPECT_TRUE(gm.zombieDeathFx[0] == first);
}

TEST(PowerUps, HidingLastsFourSecondsOfGameTime) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    EventCounter hides;
    GameManager::OnHide.Add(&hides, &EventCounter::Hit);
    gm.StartCoroutine(gm.HideObstacles());
    EXPECT_TRUE(gm.isHideObstacle);
    EXPECT_TRUE(gm.GetIsHideObstacles());
    EXPECT_EQ(hides.count, 1);
    // 100 frames use up 2 s of the four. The 200 paused frames would be another 4 s of real time
    // and must not count, and the last 101 frames bring game time to 4.02 s, just past the end.
    run.harness.Step(100);
    Time::timeScale = 0;  // does not run down while paused
    run.harness.Step(200);
    EXPECT_TRUE(gm.isHideObstacle);
    Time::timeScale = 1;
    run.harness.Step(101);
    EXPECT_FALSE(gm.isHideObstacle);
}

TEST(PowerUps, ShieldFlagAndPooledBursts) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    gm.SetHasShield(true);
    EXPECT_TRUE(gm.GetHasShield());
    EXPECT_EQ(GameObject::Find("ShieldExplode"), nullptr);  // parked hidden until needed
    // The count is taken after the scene is set up and before the first burst, so an object made
    // by a burst would raise it.
    const size_t objects = Scene::Active().ObjectCount();
    // The bursts go to x = 1, 2, 3 and 4 with three effects in the pool. The fourth therefore
    // moves slot 0 from x = 1 to x = 4, while slot 1 stays at x = 2.
    for (int i = 0; i < 4; ++i) gm.ShieldExplode({1.f + i, 2, -3});
    run.harness.Step();
    EXPECT_EQ(Scene::Active().ObjectCount(), objects);  // bursts are reused, never made during a run
    ASSERT_EQ(gm.shieldExplodeFx.size(), 3u);
    // The fourth burst reused the first one at its own place.
    EXPECT_TRUE(gm.shieldExplodeFx[0]->activeSelf());
    EXPECT_NEAR(glm::distance(gm.shieldExplodeFx[0]->transform().position(), glm::vec3(4, 2, -3)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(gm.shieldExplodeFx[1]->transform().position(), glm::vec3(2, 2, -3)), 0, 1e-4);
    gm.SetHasShield(false);
    EXPECT_FALSE(gm.hasShield);
}

// --- Quests ---

QuestInfo Quest(const char* name, QuestInfo::Type type, QuestDuration duration, int target, int reward = 40) {
    QuestInfo q;
    q.name = name;
    q.type = type;
    q.questDuration = duration;
    q.targetAmount = target;
    q.reward = reward;
    q.carRefers.assign(30, true);
    return q;
}

BareRunOptions QuestOptions() {
    BareRunOptions o;
    // The order matters, because the tests choose a quest by its index here: 0 and 3 count within
    // one run, 1 and 2 add up over runs. Only index 1 has a reward of its own, 70 instead of 40.
    o.quests = {Quest("Spins", QuestInfo::Type::Turn360, QuestDuration::OneRun, 3),
                Quest("Taps", QuestInfo::Type::WallTap, QuestDuration::Sum, 5, 70),
                Quest("Videos", QuestInfo::Type::Ads, QuestDuration::Sum, 2),
                Quest("Balls", QuestInfo::Type::Ball, QuestDuration::OneRun, 2)};
    return o;
}

// Gives car 0 quest `index` with saved progress `progress`.
auto WithQuest(int index, int progress) {
    // The index and progress are captured by value because the returned function runs after this
    // one has ended.
    return [=] {
        // The progress key is made from the quest itself, so the list is built the same way here
        // as for the run. A different quest could put the progress under a key the run does not
        // read.
        const auto quests = QuestOptions().quests;
        PlayerPrefs::SetInt("Current Car", 0);
        PlayerPrefs::SetInt(QuestSelection::HasQuestKey(0), 1);
        PlayerPrefs::SetInt("Current Quest", index);
        PlayerPrefs::SetInt(QuestSelection::ProgressKey(0, quests[index]), progress);
    };
}

TEST(Quests, StartPanelShowsTheProgressByDuration) {
    struct Case {
        int quest, saved;
        const char* text;
        int score;
        bool beaten;
    };
    // A summed quest carries its saved 3 of 5 over. A one-run quest drops an unfinished 2 and
    // starts at 0, but a saved value at or above the target stays and counts as beaten. A saved 4
    // of 3 is capped only in the text, "3/3", while the score keeps 4.
    for (Case c : {Case{1, 3, "3/5", 3, false}, Case{0, 2, "0/3", 0, false}, Case{0, 3, "3/3", 3, true},
                   Case{0, 4, "3/3", 4, true}}) {
        BareRun run("Bridge", WithQuest(c.quest, c.saved), QuestOptions());
        GameManager& gm = run.gm();
        EXPECT_TRUE(gm.questPanel->activeSelf());
        EXPECT_EQ(gm.questStartScoreText->text(), c.text);
        EXPECT_EQ(gm.currentQuestScore, c.score);
        EXPECT_EQ(gm.isBeaten, c.beaten);
        EXPECT_EQ(gm.questReward, c.quest == 1 ? 70 : 40);
        EXPECT_EQ(gm.localizeCurrentQuestType->localizationKey, c.quest == 1 ? "walltaps" : "turn360");
        EXPECT_EQ(gm.currentQuestTypeText->text(), Shown(c.quest == 1 ? LocaleKey("walltaps") : LocaleKey("turn360")));
    }
}

TEST(Quests, QuestIndexOutsideTheListMeansNoQuest) {
    BareRun run("Bridge", WithQuest(0, 0), QuestOptions());
    (void)run;
    BareRun broken(
        "Bridge",
        [] {
            PlayerPrefs::SetInt(QuestSelection::HasQuestKey(0), 1);
            // The car is marked as having a quest, but 42 lies past the end of the four-entry
            // list, so the index itself has to be checked before use.
            PlayerPrefs::SetInt("Current Quest", 42);
        },
        QuestOptions());
    EXPECT_EQ(broken.gm().currentQuest, nullptr);
    EXPECT_FALSE(broken.gm().questPanel->activeSelf());
    broken.gm().IncreaseQuest(QuestInfo::Type::Turn360);  // must not touch a quest that is not there
}

TEST(Quests, SpinsCountUpToTheTargetWithSoundAndFlames) {
    BareRun run("Bridge", WithQuest(0, 0), QuestOptions());
    GameManager& gm = run.gm();
    EventCounter flames;
    GameManager::OnActivateExhaust.Add(&flames, &EventCounter::Hit);
    AudioSource* button = SoundManager::instance->buttonSource;
    // The source may have played sounds already, so only the difference from this count is
    // compared.
    const int before = button->oneShotCount();
    // Two spins more than the target of 3: the progress stops there, yet all five still give a
    // sound and flames.
    for (int i = 0; i < 5; ++i) gm.IncreaseQuest(QuestInfo::Type::Turn360);
    EXPECT_EQ(gm.currentQuestScore, 3);  // never past the target
    EXPECT_EQ(flames.count, 5);
    EXPECT_EQ(button->oneShotCount() - before, 5);
    gm.IncreaseQuest(QuestInfo::Type::Ball);  // another type: its sound only
    EXPECT_EQ(gm.currentQuestScore, 3);
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::ProgressKey(0, gm.quests[0])), 0);  // saved at the finish
}

TEST(Quests, WithoutAQuestNothingPlays) {
    // The quest list is filled but no quest is chosen in the saved data, so what keeps things
    // silent is the missing choice and not an empty list.
    BareRun run(
        "Bridge", [] {}, QuestOptions());
    GameManager& gm = run.gm();
    EventCounter flames;
    GameManager::OnActivateExhaust.Add(&flames, &EventCounter::Hit);
    AudioSource* button = SoundManager::instance->buttonSource;
    const int before = button->oneShotCount();
    gm.IncreaseQuest(QuestInfo::Type::Turn360);
    gm.IncreaseQuest(QuestInfo::Type::Ball);
    EXPECT_EQ(button->oneShotCount(), before);
    EXPECT_EQ(flames.count, 0);
}

TEST(Quests, WatchedVideosAreSavedAtOnce) {
    BareRun run("Bridge", WithQuest(2, 0), QuestOptions());
    GameManager& gm = run.gm();
    gm.IncreaseQuest(QuestInfo::Type::Ads);
    // The run has not finished here, so the saved 1 comes from the call itself. The spins quest,
    // in contrast, still has 0 saved at this point.
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::ProgressKey(0, gm.quests[2])), 1);
}

}  // namespace
}  // namespace vx::test
