// The end of a run: score and best, race count, offer boxes, gifts, videos, rating and the random car button.
#include <algorithm>
#include <functional>
#include <set>

#include "engine/Clock.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "services/Services.h"
#include "support/finish_fixture.h"

namespace vx::test {
namespace {

// The stored best of a run in the scene "Bridge", the scene these tests load; a test in another
// scene would need that scene's own key.
constexpr const char* kBest = "Best ScoreBridge";

// A quest list for the quest box: index 0 a one-run score quest, 1 a summed score quest, 2 a one-run wall-tap
// quest, 3 an advertisement quest.
std::vector<QuestInfo> FinishQuests() {
    // Builds one quest with the fields these tests care about; the rest keep the defaults of
    // QuestInfo. The argument order ends with target, then reward.
    auto q = [](const char* name, QuestText text, QuestDuration d, QuestInfo::Type t, int target, int reward) {
        QuestInfo info;
        info.name = name;
        info.questText = text;
        info.questDuration = d;
        info.type = t;
        info.targetAmount = target;
        info.reward = reward;
        // One flag per car of the default data, all true, so the quest fits car 0, with which the
        // tests below race, and the vector has the same length as the car list.
        info.carRefers.assign(GameData::LoadDefault().cars.size(), true);
        return info;
    };
    // The tests below count on these targets and rewards: a claim of quest 0 on a balance of 5
    // must give 5 + 40 = 45. The position in the list is also the number stored under "Current
    // Quest", so new quests belong at the end.
    return {q("ScoreOne", QuestText::Get_AAA_scores, QuestDuration::OneRun, QuestInfo::Type::Scores, 100, 40),
            q("ScoreSum", QuestText::Gain_scores, QuestDuration::Sum, QuestInfo::Type::Scores, 500, 60),
            q("WallOne", QuestText::Make_AAA_walltaps, QuestDuration::OneRun, QuestInfo::Type::WallTap, 2, 50),
            q("AdsSum", QuestText::Watch_AAA_Ads, QuestDuration::Sum, QuestInfo::Type::Ads, 2, 30)};
}

// The 0 is the car, the same one that WithQuest makes current; change both together. The quest
// index is not checked, so it has to lie within the list above.
std::string ProgressKey(int quest) { return QuestSelection::ProgressKey(0, FinishQuests()[quest]); }

// Car 0 races with quest `quest` whose stored progress is `progress`.
auto WithQuest(int quest, int progress) {
    // Returns a setup function instead of writing the values at once, so that FinishRun can run it
    // as part of its own start. The capture is by value because quest and progress are gone by the
    // time it runs.
    return [=] {
        PlayerPrefs::SetInt("Current Car", 0);
        PlayerPrefs::SetInt("Car0Has Quest", 1);
        PlayerPrefs::SetInt("Current Quest", quest);
        PlayerPrefs::SetInt(ProgressKey(quest), progress);
        // 100 lies far beyond the race counts used here, so no trial offer or trial end takes the
        // place of the regular panel with its boxes.
        PlayerPrefs::SetInt("TemporaryGiftRaceCount", 100);
    };
}

// The same list as in ProgressKey, so that the keys the tests read belong to the quests the run
// has loaded.
BareRunOptions QuestOptions() {
    BareRunOptions o;
    o.quests = FinishQuests();
    return o;
}

// The comparison is strict: with a best of 100, a score of 100 leaves it alone and 101 replaces
// it. The 0 and 0 case makes sure that an empty first run is not celebrated.
TEST(FinishBest, OnlyAScoreAboveTheBestIsANewBest) {
    struct Case {
        int best, score;
        bool newBest;
    } cases[] = {{100, 100, false}, {100, 101, true}, {0, 0, false}, {250, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "best " << c.best << " score " << c.score);
        FinishRun run("Bridge", [&] {
            PlayerPrefs::SetInt(kBest, c.best);
            // The stored balance differs from the 47 set on the running game below, so the later
            // check for 47 fails unless the finish really saves the balance of the run.
            PlayerPrefs::SetInt("Coins", 30);
            PlayerPrefs::SetInt("RaceCount", 2);
        });
        // Score and coins are put straight into the game manager in place of a played run; Finish
        // has to come after, since it reads them.
        run.gm().score = c.score;
        run.gm().coins = 47;
        run.Finish();

        EXPECT_TRUE(run.Active("finishPanel"));
        EXPECT_EQ(run.Text("finishScoreText"), std::to_string(c.score));
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 47);
        // Two races were stored before, and the finish itself counts this one.
        EXPECT_EQ(PlayerPrefs::GetInt("RaceCount"), 3);
        EXPECT_FALSE(run.Active("pauseButton"));
        EXPECT_FALSE(run.Active("shield4AdButton")) << "the start panel's shield offer must not show through";
        EXPECT_FALSE(run.gm().scoreText->gameObject().activeSelf());
        EXPECT_EQ(run.Active("newHighscoreText"), c.newBest);
        EXPECT_EQ(run.Active("highScoreConfetti"), c.newBest);
        EXPECT_EQ(run.gm().confettiCamera->gameObject().activeSelf(), c.newBest);
        EXPECT_EQ(run.gm().confettiImage->gameObject().activeSelf(), c.newBest);
        EXPECT_EQ(run.Active("top"), !c.newBest);
        // The old best is compared just in the cases where `top` is shown, which are those without
        // a new best.
        if (!c.newBest) {
            EXPECT_EQ(run.Text("bestScoreText"), std::to_string(c.best));
        }
        EXPECT_EQ(PlayerPrefs::GetInt(kBest), c.newBest ? c.score : c.best);
        // Frozen on the panel, except for the confetti of a new best.
        EXPECT_EQ(Time::timeScale, c.newBest ? 1.f : 0.f);
        // The event carries the balance at the finish, 47, not the 17 gained since the stored 30,
        // and it is sent one time.
        EXPECT_EQ(run.Reported("custom:Coins per race:Coins=47,"), 1);
    }
}

TEST(FinishBest, ConfettiIsDrawnIntoTheScreenSizedTargetTheImageShows) {
    // A stored best of 1 and a score of 5 force the new best branch, the one that switches the
    // confetti on.
    FinishRun run("Bridge", [] { PlayerPrefs::SetInt(kBest, 1); });
    run.gm().score = 5;
    run.Finish();
    // Without this check the two comparisons below would also pass if camera, image and game
    // manager held nothing.
    ASSERT_TRUE(run.gm().confettiTexture);
    EXPECT_EQ(run.gm().confettiCamera->targetTexture, run.gm().confettiTexture);
    EXPECT_EQ(run.gm().confettiImage->sprite, run.gm().confettiTexture);
    // The confetti falls where only its own camera looks.
    const glm::vec3 camPos = run.gm().confettiCamera->transform().position();
    // The two distances keep the confetti near its own camera and far from the main one, so that
    // it appears through the image and not a second time in the race view.
    const glm::vec3 confetti = run.harness.Find("highScoreConfetti").transform().position();
    EXPECT_LT(glm::distance(camPos, confetti), 60.f);
    EXPECT_GT(glm::distance(Camera::main()->transform().position(), confetti), 400.f);
    // It falls behind the score card (and the new best ribbon on it), never over them.
    const Transform& image = run.gm().confettiImage->gameObject().transform();
    // (the card may sit in a group: the group beside the image is what the draw order compares)
    const Transform* card = &run.harness.Find("ScoreCard").transform();
    while (card->parent() && card->parent() != image.parent()) card = card->parent();
    // Sibling indices say something about draw order just between children of one parent, so the
    // climb above must have ended beside the image and not at the root.
    ASSERT_EQ(image.parent(), card->parent());
    // Siblings are drawn in index order, so the lower index puts the image, and the confetti in
    // it, behind the card.
    EXPECT_LT(image.GetSiblingIndex(), card->GetSiblingIndex());
    // Time runs on after a new best, so thirty frames are enough for the system to have live
    // particles.
    run.harness.Step(30);
    auto* ps = run.harness.Find("Confetti0").GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_GT(ps->particleCount(), 0);
}

TEST(FinishInterstitial, EveryFifthRaceWithTheRegularPanel) {
    // The race that counts is the one just finished, raceCountBefore + 1: stored counts of 4, 9
    // and 14 make races 5, 10 and 15, while 5, 0 and 7 make races 6, 1 and 8.
    struct Case {
        int raceCountBefore;
        int temporaryGift, giftRaceCount;
        bool interstitial;
        bool content;
    } cases[] = {
        {4, 0, 100, true, true},
        {9, 0, 100, true, true},
        {14, 0, 100, true, true},
        {5, 0, 100, false, true},
        {0, 0, 100, false, true},
        {7, 0, 100, false, true},
        // A trial's offer at T = 10 and its end at T + 3 = 10 replace the panel, so no interstitial.
        {9, 1, 10, false, false},
        {9, 1, 7, false, false},
        // Past T + 3 the end panel comes again, but so does the regular panel.
        {9, 1, 5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "race " << c.raceCountBefore + 1 << " trial " << c.temporaryGift << " T "
                                        << c.giftRaceCount);
        FinishRun run("Bridge", [&] {
            PlayerPrefs::SetInt("RaceCount", c.raceCountBefore);
            PlayerPrefs::SetInt("TemporaryGift", c.temporaryGift);
            // T in the cases. With race 10 just finished, T = 10 is the offer, T = 7 gives 7 + 3 =
            // 10 and so the end of the trial, and T = 5 gives 8, which is already past.
            PlayerPrefs::SetInt("TemporaryGiftRaceCount", c.giftRaceCount);
            PlayerPrefs::SetInt("TempCar", 20);
            // The free gift box is a sure sign that the regular content was built.
            PlayerPrefs::SetInt("ShownWallTapTutorial", 1);
        });
        run.Finish();
        // The request to the ad network and the analytics event are checked apart, so that neither
        // can happen without the other.
        EXPECT_EQ(run.net->Count("show:InterVideo"), c.interstitial ? 1 : 0);
        EXPECT_EQ(run.Reported("named:Interstitial_Ad_Shown"), c.interstitial ? 1 : 0);
        EXPECT_EQ(run.Active("freeGiftPanel"), c.content);
    }
}

TEST(FinishBoxes, ThirdBoxByGiftsCoinsRaceCountRatingAndConnection) {
    // The outcomes in order of precedence. While a gift is still open the later ones stay away:
    // the second case has 500 coins and yet gets no car box. After two gifts, 100 coins bring the
    // car box, and below that the rating box may come.
    enum Third { None, Gift, Timer, Win, Rate };
    // The rating box needs a connection, no earlier rating and a race count that is a multiple of
    // 3 from 15 on. The last case shows that the wall-tap tutorial holds back the gift but not the
    // rating.
    struct Case {
        const char* what;
        int giftCount, coins, raceCountAfter, rate;
        bool online, shownWallTap;
        Third third;
    } cases[] = {
        {"first gift after the wall-tap tutorial", 0, 0, 3, 0, false, true, Gift},
        {"no gift before the wall-tap tutorial", 0, 500, 3, 0, true, false, None},
        {"second gift waits on its timer", 1, 0, 3, 0, false, true, Timer},
        {"both gifts taken, enough coins", 2, 100, 3, 0, true, true, Win},
        {"both gifts taken, 99 coins, race 15 online", 2, 99, 15, 0, true, true, Rate},
        {"offline: no rating", 2, 99, 15, 0, false, true, None},
        {"rated already", 2, 99, 15, 1, true, true, None},
        {"race 16 is not a multiple of 3", 2, 99, 16, 0, true, true, None},
        {"race 12 is before 15", 2, 99, 12, 0, true, true, None},
        {"race 18", 3, 0, 18, 0, true, false, Rate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinishRun run("Bridge", [&] {
            PlayerPrefs::SetInt("Gift Count", c.giftCount);
            // The first gift was taken just now, so the wait for the second has nearly its whole
            // length left and cannot run out during the Timer case.
            PlayerPrefs::SetString("First Gift Time", std::to_string(LocalClock::NowTicks()));
            PlayerPrefs::SetInt("Coins", c.coins);
            // One less than the count in the table, because the finish adds the race before it
            // picks the box.
            PlayerPrefs::SetInt("RaceCount", c.raceCountAfter - 1);
            PlayerPrefs::SetInt("TemporaryGiftRaceCount", 100);
            PlayerPrefs::SetInt("Rate", c.rate);
            PlayerPrefs::SetInt("ShownWallTapTutorial", c.shownWallTap ? 1 : 0);
        });
        // Set between the start of the run and Finish, since the panel decides on the rating box
        // while it is being built.
        run.gm().internetConnected = c.online;
        run.Finish();
        EXPECT_EQ(run.Active("freeGiftPanel"), c.third == Gift || c.third == Timer);
        EXPECT_EQ(run.Active("winNewCarPanel"), c.third == Win);
        EXPECT_EQ(run.Active("RateUsPanel"), c.third == Rate);
        if (c.third == Gift) {
            EXPECT_TRUE(run.Active("freeGiftButton"));
            EXPECT_FALSE(run.Active("freeGiftTimerText"));
        }
        if (c.third == Timer) {
            EXPECT_FALSE(run.Active("freeGiftButton"));
            EXPECT_TRUE(run.Active("freeGiftTimerText"));
        }
        // No quest, no video loaded: the third box is the only one.
        EXPECT_FALSE(run.Active("questFinishPanel"));
        EXPECT_FALSE(run.Active("adsPanel"));
    }
}

// A run whose finish panel offers all three boxes (the quest, the coin video, the free gift), dealt by `seed`.
std::unique_ptr<FinishRun> ThreeBoxes(uint32_t seed, int score = 0) {
    // The setup does the work of WithQuest and adds to it, hence the call with a second pair of
    // brackets. Quest 0 with no stored progress is complete or not by `score` alone: 150 reaches
    // its target of 100, the default 0 does not.
    auto run = std::make_unique<FinishRun>(
        "Bridge",
        [seed] {
            WithQuest(0, 0)();
            PlayerPrefs::SetInt("ShownWallTapTutorial", 1);
            // Seeding inside the setup makes the deal of the boxes repeatable, so a failing seed
            // can be run again with the same result.
            Random::InitState(seed);
        },
        QuestOptions());
    // The coin video is offered if a rewarded video is loaded when the panel is built, so this has
    // to come before Finish.
    run->ads().rewardedIsReady = true;
    run->gm().score = score;
    run->Finish();
    return run;
}

TEST(FinishBoxes, BoxesAreDealtToDistinctPlaces) {
    // Several seeds stand for several deals; one lucky order would not show that two boxes can't
    // land on the same place.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        auto owner = ThreeBoxes(seed);
        FinishRun& run = *owner;
        // A set drops duplicates, so two boxes on one place would leave fewer than three entries.
        std::set<std::pair<float, float>> places;
        for (const char* box : {"questFinishPanel", "adsPanel", "freeGiftPanel"}) {
            ASSERT_TRUE(run.Active(box)) << box;
            const glm::vec2 p = run.harness.Find(box).GetComponent<RectTransform>()->anchoredPosition;
            places.insert({p.x, p.y});
            // The comparison is exact: a box has to take over one of the listed places unchanged,
            // not merely come close to it.
            EXPECT_NE(std::find(run.fp().finishPanelsPosition.begin(), run.fp().finishPanelsPosition.end(), p),
                      run.fp().finishPanelsPosition.end());
        }
        EXPECT_EQ(places.size(), 3u);
    }
}

// Three boxes in a column; taking any one of them moves the boxes below it up, so no empty place is left.
TEST(FinishBoxes, ATakenOfferGivesItsPlaceToTheBoxesBelow) {
    // One way to use up each box. The functions differ because a tap is enough for the gift and
    // the quest, while the video box goes away after the result of the video.
    struct Take {
        const char* box;
        std::function<void(FinishRun&)> take;
    } takes[] = {
        {"freeGiftPanel", [](FinishRun& r) { r.harness.Tap("freeGiftButton"); }},
        {"adsPanel",
         [](FinishRun& r) {
             // The tap asks for the video; the test then reports its end itself and steps one
             // frame before the panel is looked at.
             r.harness.Tap("adsButton");
             r.ads().OnAdsShowComplete(AdsController::kRewardedUnit, AdsShowCompletionState::Completed);
             r.harness.Step();
         }},
        {"questFinishPanel", [](FinishRun& r) { r.harness.Tap("completeQuestRewardButton"); }},
    };
    for (const Take& t : takes)
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << t.box << " seed " << seed);
            // The score quest is done: its box offers the reward.
            auto owner = ThreeBoxes(seed, 150);
            FinishRun& run = *owner;
            // The first three entries are read as the column from top to bottom; the checks below
            // rely on that order.
            const auto& places = run.fp().finishPanelsPosition;
            auto y = [&](const char* box) {
                return run.harness.Find(box).GetComponent<RectTransform>()->anchoredPosition.y;
            };
            // Read back from the panel instead of worked out from the seed, so the test does not
            // depend on how the random numbers are turned into a deal.
            std::vector<std::string> order;  // the boxes top to bottom
            for (const glm::vec2& p : std::vector<glm::vec2>(places.begin(), places.begin() + 3))
                for (const char* box : {"questFinishPanel", "adsPanel", "freeGiftPanel"})
                    if (y(box) == p.y) order.push_back(box);
            // Also catches a box that stands on none of the three heights, or two on one height,
            // before the indices below are used.
            ASSERT_EQ(order.size(), 3u);
            t.take(run);
            ASSERT_FALSE(run.Active(t.box));
            std::erase(order, t.box);
            // The two boxes left must fill the two upper places in their old order. If the middle
            // one is taken, the first stays at places[0] and the third moves from places[2] to
            // places[1].
            EXPECT_EQ(y(order[0].c_str()), places[0].y);
            EXPECT_EQ(y(order[1].c_str()), places[1].y);
        }
}

TEST(FinishGift, CountdownText) {
    // Fractions are cut off, not rounded: 59.99 shows 59 seconds and 0.5 shows zero. Hours take as
    // many digits as they need, minutes and seconds two: 36061 = 10 * 3600 + 1 * 60 + 1 gives
    // 10:01:01.
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{239.4f, "0:03:59"}, {240.f, "0:04:00"},    {59.99f, "0:00:59"},
                 {3600.f, "1:00:00"}, {36061.f, "10:01:01"}, {0.5f, "0:00:00"}};
    std::string out;
    for (const Case& c : cases) {
        // The same string goes through the whole loop, so the formatter has to replace the old
        // text and not append to it.
        FinishPanel::FormatTimer(out, c.seconds);
        EXPECT_EQ(out, c.text) << c.seconds;
    }
}

// The time the gift tests hand to LocalClock, in ticks of which 10000 make a millisecond. Each
// test that uses it sets its own value first and pins the clock again after a change.
uint64_t fakeNow = 0;

TEST(FinishGift, SecondGiftCountsDownFromTheFirstAndComesBackAtZero) {
    const uint64_t first = 638000000000000000ull;
    fakeNow = first + 600ull * 10000;  // 0.6 second after the first gift
    LocalClock::Pin(fakeNow);
    FinishRun run("Bridge", [&] {
        PlayerPrefs::SetInt("Gift Count", 1);
        PlayerPrefs::SetString("First Gift Time", std::to_string(first));
        PlayerPrefs::SetInt("ShownWallTapTutorial", 1);
        PlayerPrefs::SetInt("TemporaryGiftRaceCount", 100);
    });
    // The wait is 240 seconds from the first gift, and 0.6 of them are gone: 240 - 0.6 = 239.4,
    // which the panel then cuts to 0:03:59.
    EXPECT_FLOAT_EQ(run.fp().UpdateTimer(), 239.4f);
    run.Finish();
    EXPECT_EQ(run.Text("freeGiftTimerText"), "0:03:59");
    EXPECT_EQ(run.gm().timerString, "0:03:59");

    // 239 seconds after the first gift, so one second is left.
    fakeNow = first + 239000ull * 10000;

    LocalClock::Pin(fakeNow);
    // The countdown follows the pinned clock and not the frames: two steps are enough to show a
    // jump of almost four minutes, even on a frozen panel.
    run.harness.Step(2);
    EXPECT_EQ(run.Text("freeGiftTimerText"), "0:00:01");

    // Exactly 240 seconds. The wait ends at zero itself, not one tick later, and the button takes
    // the place of the text.
    fakeNow = first + 240000ull * 10000;

    LocalClock::Pin(fakeNow);
    run.harness.Step(2);
    EXPECT_FALSE(run.Active("freeGiftTimerText"));
    ASSERT_TRUE(run.Active("freeGiftButton"));
    EXPECT_TRUE(run.fp().freeGiftButton->interactable);
}

TEST(FinishGift, ClockSetBackBehindTheFirstGiftWaitsTheFullTime) {
    const uint64_t first = 638000000000000000ull;
    fakeNow = first - 5000ull * 10000;
    LocalClock::Pin(fakeNow);
    FinishRun run("Bridge", [&] {
        PlayerPrefs::SetInt("Gift Count", 1);
        PlayerPrefs::SetString("First Gift Time", std::to_string(first));
    });
    // The clock stands 5 seconds before the first gift. The wait is capped at its full length,
    // where a plain difference would give 245 seconds, and a clock set far back would lock the
    // gift for as long.
    EXPECT_FLOAT_EQ(run.fp().UpdateTimer(), 240.f);
}

TEST(FinishGift, FirstFreeGiftCountsUpInRealTimeThenLeadsToTheRoulette) {
    fakeNow = 638000000000000000ull;
    LocalClock::Pin(fakeNow);
    FinishRun run("Bridge", [] {
        PlayerPrefs::SetInt("Coins", 30);
        PlayerPrefs::SetInt("ShownWallTapTutorial", 1);
        PlayerPrefs::SetInt("TemporaryGiftRaceCount", 100);
    });
    run.Finish();
    // The count-up below is worth testing because game time stands still here; a counter driven by
    // scaled time would stay at 30.
    ASSERT_EQ(Time::timeScale, 0.f);

    run.harness.Tap("freeGiftButton");
    // The balance is saved at once; the counter climbs on the frozen panel.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 130);
    EXPECT_EQ(PlayerPrefs::GetInt("Gift Count"), 1);
    EXPECT_FALSE(run.Active("freeGiftPanel"));
    EXPECT_FALSE(run.fp().freeGiftButton->interactable);
    run.harness.Step(10);
    // Partway through: the counter has left 30 but not reached 130, although the saved balance is
    // already the full one.
    EXPECT_GT(run.gm().coins, 30);
    EXPECT_LT(run.gm().coins, 130);

    // A second tap cannot take the gift again.
    run.fp().freeGiftButton->onClick.Invoke();
    // Invoking the event directly goes past the button's interactable flag and the hidden panel,
    // so the handler itself has to refuse a second gift.
    EXPECT_EQ(PlayerPrefs::GetInt("Gift Count"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 130);

    run.harness.Step(45);
    EXPECT_EQ(run.gm().coins, 130);
    EXPECT_EQ(TextOf(run.gm().coinText->gameObject()), "130");
    // After 55 steps the counter is done but the start of the next wait is not yet written. That
    // happens later, together with the move to the roulette, so the wait does not begin with the
    // tap.
    EXPECT_FALSE(PlayerPrefs::HasKey("First Gift Time"));
    run.harness.Step(20);
    // Equal to the tick because the clock is pinned; with a running clock the two would differ.
    EXPECT_EQ(PlayerPrefs::GetString("First Gift Time"), std::to_string(fakeNow));
    EXPECT_EQ(PlayerPrefs::GetInt("FirstLaunchCoinReward"), 1);
    EXPECT_EQ(run.harness.sceneName(), "Roulette");
}

TEST(FinishGift, OverlappingCountUpsKeepEveryCoin) {
    // Quest 0 is stored with its target of 100 already reached, so the claim button shows without
    // any score in this run.
    FinishRun run("Bridge", WithQuest(0, 100), QuestOptions());
    run.gm().coins = 10;
    run.Finish();
    run.harness.Tap("completeQuestRewardButton");
    run.harness.Step(5);
    // Pays the 20 coins of the video by a direct call while the 40 of the quest are still being
    // counted up. If the second count-up set a goal based on the number on display, the coins not
    // yet counted would be lost.
    run.fp().HandleShowResult();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 10 + 40 + 20);
    run.harness.Step(80);
    EXPECT_EQ(run.gm().coins, 70);
}

TEST(FinishQuest, ProgressIsSavedAtTheFinishByDuration) {
    struct Case {
        const char* what;
        // A runProgress of -1 means that currentQuestScore is left as the run set it; 0 would be a
        // real value.
        int quest, stored, score, runProgress;
        // Score quests add the run's score to what is stored: 200 + 150 = 350, 480 + 70 = 550, and
        // 100 + 5 = 105 for the one already beaten. A one-run score below the target leaves the
        // stored value at 0, though the text still shows 60/100.
        int savedAfter;
        const char* progressText;  // null: complete, the claim button shows
    } cases[] = {
        {"summed score quest adds the run's score", 1, 200, 150, -1, 350, "350/500"},
        {"one-run score quest below target is not kept", 0, 0, 60, -1, 0, "60/100"},
        {"one-run score quest reaching target is kept", 0, 0, 120, -1, 120, nullptr},
        {"one-run wall taps reached in the run", 2, 0, 0, 2, 2, nullptr},
        {"one-run wall taps short of target", 2, 0, 0, 1, 1, "1/2"},
        {"beaten one-run quest shows complete", 0, 100, 5, -1, 105, nullptr},
        {"summed score quest may end above its target", 1, 480, 70, -1, 550, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinishRun run("Bridge", WithQuest(c.quest, c.stored), QuestOptions());
        run.gm().score = c.score;
        // Wall taps are counted during the race, so the test writes the count the run would have
        // reached; score quests take theirs from the score at the finish.
        if (c.runProgress >= 0) run.gm().currentQuestScore = c.runProgress;
        run.Finish();
        EXPECT_TRUE(run.Active("questFinishPanel"));
        EXPECT_EQ(PlayerPrefs::GetInt(ProgressKey(c.quest)), c.savedAfter);
        if (c.progressText) {
            EXPECT_EQ(run.Text("finishQuestScoreText"), c.progressText);
            EXPECT_FALSE(run.Active("completeQuestRewardButton"));
        } else {
            // Progress text and claim button exclude each other; both branches check the one that
            // must be hidden too.
            EXPECT_FALSE(run.Active("finishQuestScoreText"));
            EXPECT_TRUE(run.Active("completeQuestRewardButton"));
            EXPECT_EQ(run.Text("questRewardCoinsText"), "+" + std::to_string(FinishQuests()[c.quest].reward));
        }
    }
}

TEST(FinishQuest, TextNamesTheTargetAndTheScoreCountsOnceWhenBuiltTwice) {
    FinishRun run("Bridge", WithQuest(1, 0), QuestOptions());
    run.gm().score = 40;
    run.Finish();
    EXPECT_EQ(run.fp().localizeFinishQuestType->localizationKey, "gainScores");
    EXPECT_EQ(run.Text("finishQuestType"), Shown("gainScores", 500));
    // Builds the content a second time on the same panel. A summed quest is the sensitive one:
    // adding the score again would store 80 instead of 40.
    run.fp().FinishPanelContent();
    run.harness.Step(2);
    EXPECT_EQ(PlayerPrefs::GetInt(ProgressKey(1)), 40);

    FinishRun other("Bridge", WithQuest(0, 0), QuestOptions());
    other.Finish();
    EXPECT_EQ(other.fp().localizeFinishQuestType->localizationKey, "getScores");
    EXPECT_EQ(other.Text("finishQuestType"), Shown("getScores", 100));
    // The comparison above would also hold if both sides had lost the number, so the target is
    // looked for by itself.
    EXPECT_NE(other.Text("finishQuestType").find("100"), std::string::npos);
}

TEST(FinishQuest, ClaimingTheRewardEndsTheQuestAndPays) {
    FinishRun run("Bridge", WithQuest(0, 100), QuestOptions());
    run.gm().coins = 5;
    run.Finish();
    run.harness.Tap("completeQuestRewardButton");
    EXPECT_FALSE(run.Active("questFinishPanel"));
    // Clearing the flag frees the car for another quest, and the beaten mark below, whose key is
    // made from the quest alone, records which one was done.
    EXPECT_EQ(PlayerPrefs::GetInt("Car0Has Quest"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::BeatenKey(FinishQuests()[0])), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 45);
    // The saved 45 is there right after the tap; the counter on screen needs the steps to get from
    // 5 to 45.
    run.harness.Step(60);
    EXPECT_EQ(run.gm().coins, 45);
}

TEST(FinishVideo, CoinVideoPaysOnlyWhenWatchedAndCountsAnAdsQuest) {
    // The advertisement quest has 1 of its 2 videos, so a single video watched to the end
    // completes it.
    FinishRun run("Bridge", WithQuest(3, 1), QuestOptions());
    run.ads().rewardedIsReady = true;
    run.gm().coins = 0;
    run.Finish();
    ASSERT_TRUE(run.Active("adsPanel"));
    EXPECT_EQ(run.Text("finishQuestScoreText"), "1/2");

    run.harness.Tap("adsButton");
    EXPECT_EQ(run.net->Count("show:rewardedVideo"), 1);
    // A skipped video pays nothing and does not count. The Completed result further down comes
    // without a new tap, and just that one pays the 20 coins.
    run.ads().OnAdsShowComplete(AdsController::kRewardedUnit, AdsShowCompletionState::Skipped);
    run.harness.Step();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("AdsShownCount"), 0);

    run.ads().OnAdsShowComplete(AdsController::kRewardedUnit, AdsShowCompletionState::Completed);
    run.harness.Step();
    EXPECT_FALSE(run.Active("adsPanel"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 20);
    EXPECT_EQ(PlayerPrefs::GetInt("AdsShownCount"), 1);
    // The video moves the quest from 1 to 2 right here, after the panel was built, so the box has
    // to be refreshed and not wait for the next finish.
    EXPECT_EQ(PlayerPrefs::GetInt(ProgressKey(3)), 2);
    // The box shows the quest done at once.
    EXPECT_TRUE(run.Active("completeQuestRewardButton"));
    EXPECT_EQ(run.Reported("custom:Shown Ads:Ads Shown Count=1,"), 1);
    EXPECT_EQ(run.Reported("named:Aftermath_Screen_Rewarded_Video_Shown"), 1);
}

TEST(FinishRate, RateUsOpensTheStorePageOnce) {
    FinishRun run("Bridge", [] {
        // Two gifts taken and no coins set keep the gift and car boxes away, and 14 stored races
        // make this the 15th, the first at which the rating is offered.
        PlayerPrefs::SetInt("Gift Count", 2);
        PlayerPrefs::SetInt("RaceCount", 14);
        PlayerPrefs::SetInt("TemporaryGiftRaceCount", 100);
    });
    run.gm().internetConnected = true;
    // The last address outlives a single run, so one left by an earlier test could make the check
    // below pass without a tap.
    Application::lastOpenedUrl.clear();
    run.Finish();
    ASSERT_TRUE(run.Active("RateUsPanel"));
    run.harness.Tap("rateUsButton");
    EXPECT_EQ(Application::lastOpenedUrl, GameData::Get().build.storePage);
    // The stored mark is what keeps the box away later, as the "rated already" case above shows.
    EXPECT_EQ(PlayerPrefs::GetInt("Rate"), 1);
    EXPECT_FALSE(run.Active("RateUsPanel"));
}

TEST(FinishRandomCar, ShownOnlyWithThreeOtherUnlockedCars) {
    const auto& cars = GameData::LoadDefault().cars;
    // The current car does not count: with car 2 driving and 1, 2 and 3 unlocked, two others
    // remain and the button stays hidden. With car 5 driving, the same three are enough.
    struct Case {
        int current;
        std::vector<int> unlocked;
        bool shown;
    } cases[] = {{0, {0, 1, 2}, false}, {0, {0, 1, 2, 3}, true}, {2, {1, 2, 3}, false}, {5, {1, 2, 3}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " unlocked " << c.unlocked.size());
        FinishRun run("Bridge", [&] {
            PlayerPrefs::SetInt("Current Car", c.current);
            for (int i : c.unlocked) PlayerPrefs::SetInt("Car Unlock" + cars[i].carName, 1);
            PlayerPrefs::SetInt("TemporaryGiftRaceCount", 100);
        });
        run.Finish();
        EXPECT_EQ(run.Active("randomButton"), c.shown);
        if (c.shown) {
            std::string scene;
            // Catches the scene the button asks for instead of fading to it, so the test can tell
            // that a race would start.
            Services::hooks.fadeToScene = [&](const std::string&, const std::string& s, float) { scene = s; };
            run.harness.Tap("randomButton");
            // The pick is random, so the test asks for no certain car, just for another one than
            // before.
            EXPECT_NE(PlayerPrefs::GetInt("Current Car"), c.current);
            EXPECT_FALSE(scene.empty());
        }
    }
}

// In an upright and in a wide window, the score card, every offer box and every way out are wholly on the screen
// and none covers another; no key or text of the panel leaves the screen.
TEST(FinishLayout, EveryPartIsOnTheScreenAndApartInBothOrientations) {
    const auto& cars = GameData::LoadDefault().cars;
    // The screen size is shared by the whole test program, so the values from before are kept here
    // and written back after the loop.
    const int oldWidth = Screen::width, oldHeight = Screen::height;
    // One upright window and three wide ones, from 4:3 up to more than 2:1.
    const glm::ivec2 windows[] = {{720, 1280}, {1280, 720}, {2340, 1080}, {1280, 960}};
    for (glm::ivec2 window : windows) {
        SCOPED_TRACE(testing::Message() << "window " << window.x << "x" << window.y);
        // The size has to be in place before the run is made, so that the layout is worked out for
        // this window.
        Screen::width = window.x;
        Screen::height = window.y;
        // The tallest panel: a quest box among the offers and the random car key shown.
        FinishRun run("Bridge",
                      [&] {
                          WithQuest(0, 0)();
                          for (int i : {0, 1, 2, 3}) PlayerPrefs::SetInt("Car Unlock" + cars[i].carName, 1);
                          PlayerPrefs::SetInt("TemporaryGiftRaceCount", 100);
                      },
                      {.quests = FinishQuests()});
        run.Finish();
        ASSERT_TRUE(run.Active("randomButton"));
        ASSERT_TRUE(run.Active("watchButton"));

        GameObject& panel = run.harness.Find("finishPanel");
        // Hidden boxes are left out: which offers appear varies, and the place of a hidden one may
        // be in use by another.
        std::vector<std::pair<std::string, Rect>> parts;
        for (const char* name :
             {"ScoreCard", "questFinishPanel", "adsPanel", "freeGiftPanel", "winNewCarPanel", "RateUsPanel",
              "restartButton", "garageButton", "menuButton", "randomButton", "watchButton"})
            if (run.Active(name))
                parts.emplace_back(name, run.harness.Find(name).GetComponent<RectTransform>()->screenRect());
        // Beside a wide panel the coin counter stays in view above it.
        if (window.x > window.y)
            if (Transform* counter = run.gm().coinText->gameObject().transform().parent())
                parts.emplace_back("coin counter", counter->gameObject().GetComponent<RectTransform>()->screenRect());
        EXPECT_TRUE(run.Active("questFinishPanel"));

        const auto onScreen = [&](const Rect& r) {
            // Half a pixel of slack on each side absorbs rounding in the layout arithmetic.
            return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= window.x + 0.5f &&
                   r.y + r.height <= window.y + 0.5f;
        };
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(onScreen(parts[i].second))
                << parts[i].first << " leaves the screen: " << parts[i].second.x << "," << parts[i].second.y << " "
                << parts[i].second.width << "x" << parts[i].second.height;
            // Starting at i + 1 compares each pair once and no part with itself.
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                const Rect &a = parts[i].second, &b = parts[j].second;
                // Right edge of the overlap minus its left edge; negative if the parts stand
                // apart. Spans of 0 to 100 and 90 to 200 give 100 - 90 = 10.
                const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
                const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
                // Two parts cover each other if they overlap in both directions; boxes in one
                // column share their width and still pass.
                EXPECT_FALSE(w > 0.5f && h > 0.5f) << parts[i].first << " covers " << parts[j].first;
            }
        }
        // Every key and every text of the panel, each where it stands.
        const auto allOnScreen = [&](auto* kind) {
            // The argument is a null pointer that carries just the component type and is not
            // followed, which lets one lambda serve both buttons and texts.
            std::vector<std::remove_pointer_t<decltype(kind)>*> items;
            panel.GetComponentsInChildren(items);
            for (auto* item : items) {
                // The whole chain of parents counts here: a text may be active itself inside a box
                // that is switched off.
                if (!item->gameObject().activeInHierarchy()) continue;
                EXPECT_TRUE(onScreen(item->gameObject().template GetComponent<RectTransform>()->screenRect()))
                    << item->gameObject().name << " leaves the screen";
            }
        };
        allOnScreen(static_cast<Button*>(nullptr));
        allOnScreen(static_cast<Text*>(nullptr));
        // The race's own quest box is not left beside the panel.
        EXPECT_FALSE(run.Active("questPanel"));
    }
    Screen::width = oldWidth;
    Screen::height = oldHeight;
}

}  // namespace
}  // namespace vx::test
