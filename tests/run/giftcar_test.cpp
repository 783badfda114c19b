// The trial car: the race count step at each crash, the choice of a locked epic car, the offer and end-of-trial
// panels and their buttons.
#include "menus/CarPreview.h"
#include "services/Services.h"
#include "support/finish_fixture.h"

namespace vx::test {
namespace {

// Runs races to the finish with chosen saved counters and checks when the trial car is offered,
// which car is chosen and what the panel's buttons do. A FinishRun takes a callback that seeds
// PlayerPrefs, and Finish() raises RaceCount by one before the panels are decided. The main rule
// compares that new count with TemporaryGiftRaceCount, called T in the tests: the offer is due at
// T, and the trial's end panel at T + 3. The helpers read the result from the scene. The last
// tests check the car model and the panel's fit in different windows.
const std::vector<LevelSettings>& Cars() { return GameData::LoadDefault().cars; }
// The group counts are used as running bounds: epic cars have the indices from entry 1 up to, but
// not including, entry 2.
int FirstEpic() { return GameData::LoadDefault().groups.CarGroupCount()[1]; }
int EndEpic() { return GameData::LoadDefault().groups.CarGroupCount()[2]; }

// The name of the model on the trial panel's stage ("" when there is none).
std::string ShownModel(FinishRun& run) {
    auto* preview = run.harness.Find("TrialCarPreview").GetComponent<CarPreview>();
    // A missing preview, an empty view list or a view without a stage gives an empty name, so a
    // caller's comparison fails where a null pointer would otherwise be followed.
    if (!preview || preview->views.empty() || !preview->views.front().stage) return "";
    const Transform* stage = &preview->views.front().stage->transform();
    // A destroyed child can still be listed under the stage. It is skipped so that, after a change
    // of car, the name belongs to the live model and not to the one before it.
    for (std::size_t i = 0; i < stage->childCount(); ++i)
        if (!stage->GetChild(i).gameObject().destroyed()) return stage->GetChild(i).gameObject().name;
    return "";
}

bool FinishButtonsShown(FinishRun& run) {
    // The random car button is not counted. If it is the only one active, the regular buttons are
    // still reported as hidden.
    for (GameObject* b : run.fp().finishButtons)
        if (b->activeSelf() && b->name != "randomButton") return true;
    return false;
}

TEST(GiftCarOffer, FreshInstallationOffersTheFirstEpicCarAtTheSixthRun) {
    // Finish() adds one, so 4 becomes 5, one race short of the offer, and 5 becomes 6, the first
    // race that makes it.
    for (int before : {4, 5}) {
        SCOPED_TRACE(before);
        // No "TemporaryGiftRaceCount" yet: the run controller writes 6.
        FinishRun run("Bridge", [&] { PlayerPrefs::SetInt("RaceCount", before); });
        run.Finish();
        if (before == 4) {
            EXPECT_EQ(PlayerPrefs::GetInt("TemporaryGift"), 0);
            EXPECT_FALSE(run.gc().IsShowing());
            EXPECT_TRUE(FinishButtonsShown(run));
            continue;
        }
        EXPECT_EQ(PlayerPrefs::GetInt("RaceCount"), 6);
        EXPECT_EQ(PlayerPrefs::GetInt("TemporaryGift"), 1);
        // With nothing offered before, the first epic car is chosen, although the candidate list
        // checked below runs from the last car to the first.
        EXPECT_EQ(PlayerPrefs::GetInt("TempCar"), FirstEpic());
        EXPECT_EQ(PlayerPrefs::GetInt("ShownTempCar " + Cars()[FirstEpic()].carName), 1);
        ASSERT_TRUE(run.gc().IsShowing());
        EXPECT_EQ(run.Text("tempGiftCarText"), Cars()[FirstEpic()].carName);
        EXPECT_EQ(run.gc().localizeOkGiftCarText->localizationKey, "tryNow");
        EXPECT_EQ(run.gc().okGiftCarText->text(), Shown("tryNow"));
        EXPECT_EQ(ShownModel(run), "Model " + Cars()[FirstEpic()].carName);
        EXPECT_FALSE(run.Active("laterButton"));
        EXPECT_FALSE(run.Active("pauseButton"));
        EXPECT_FALSE(run.Active("finishScoreText"));
        EXPECT_FALSE(FinishButtonsShown(run));
        // The offer replaces the regular content.
        EXPECT_FALSE(run.Active("questFinishPanel"));
        // Candidates: every locked epic car, last first.
        ASSERT_EQ(run.gc().epicPossibleCount.size(), static_cast<size_t>(EndEpic() - FirstEpic()));
        EXPECT_EQ(run.gc().epicPossibleCount.front(), EndEpic() - 1);
        EXPECT_EQ(run.gc().epicPossibleCount.back(), FirstEpic());
    }
}

TEST(GiftCarOffer, ChoosesALockedCarNotOfferedBefore) {
    struct Case {
        const char* what;
        // These numbers are offsets from the first epic car, not catalogue indices: 0 is the first
        // epic car and 4 the fifth.
        std::vector<int> unlocked, offered;
        std::vector<int> allowed;
        bool allShown;
    } cases[] = {
        {"first epic offered: another unoffered one", {}, {0}, {1, 2, 3, 4}, false},
        {"only the last is locked", {0, 1, 2, 3}, {}, {4}, false},
        {"first epic unlocked: it is not a candidate", {0}, {}, {1, 2, 3, 4}, false},
        {"all offered: any locked one, and offers slow down", {}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, true},
    };
    for (const Case& c : cases) {
        // Where several cars are allowed the choice is random. Three seeds give the rule more than
        // one draw in which to break.
        for (uint32_t seed : {1u, 7u, 99u}) {
            SCOPED_TRACE(testing::Message() << c.what << " seed " << seed);
            FinishRun run("Bridge", [&] {
                Random::InitState(seed);
                // 11 becomes 12 at the finish and meets the planned race exactly, so an offer is
                // due in each case.
                PlayerPrefs::SetInt("RaceCount", 11);
                PlayerPrefs::SetInt("TemporaryGiftRaceCount", 12);
                for (int i : c.unlocked) PlayerPrefs::SetInt("Car Unlock" + Cars()[FirstEpic() + i].carName, 1);
                for (int i : c.offered) PlayerPrefs::SetInt("ShownTempCar " + Cars()[FirstEpic() + i].carName, 1);
            });
            run.Finish();
            // The saved index is turned back into an offset to match the allowed list: the first
            // epic index plus 4 gives 4.
            const int chosen = PlayerPrefs::GetInt("TempCar") - FirstEpic();
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), chosen), c.allowed.end()) << chosen;
            // The flag goes to 1 when no locked car is left that has not been offered. From then
            // on the next offer is planned 18 races ahead and not 6.
            EXPECT_EQ(PlayerPrefs::GetInt("AllTempCarShown"), c.allShown ? 1 : 0);
            EXPECT_TRUE(run.gc().IsShowing());
        }
    }
}

TEST(GiftCarOffer, AllEpicCarsUnlockedEndsTheOffersForGood) {
    FinishRun run("Bridge", [] {
        // The count reaches 6, when an offer would be due, so the missing panel comes from the
        // lack of a locked epic car and not from the timing.
        PlayerPrefs::SetInt("RaceCount", 5);
        PlayerPrefs::SetInt("ShownWallTapTutorial", 1);
        for (int i = FirstEpic(); i < EndEpic(); ++i) PlayerPrefs::SetInt("Car Unlock" + Cars()[i].carName, 1);
    });
    run.Finish();
    // 3 is a state of its own beside 0 for no trial and 1 for a running trial. It must be saved,
    // or each later finish would look for a car again.
    EXPECT_EQ(PlayerPrefs::GetInt("TemporaryGift"), 3);
    EXPECT_FALSE(run.gc().IsShowing());
    // The regular panel instead.
    EXPECT_TRUE(run.Active("freeGiftPanel"));
    EXPECT_TRUE(FinishButtonsShown(run));
}

TEST(GiftCarCycle, PanelsAtTAndTPlusThreeOnly) {
    // T = 6; the trial was offered at 6.
    struct Case {
        // With T = 6, races 7 and 8 lie inside the trial and show just the regular panel. Race 9
        // is T + 3 and shows the end panel alone, while race 10 shows both.
        int raceCountAfter;
        bool offer, end, regular;
    } cases[] = {{7, false, false, true}, {8, false, false, true}, {9, false, true, false}, {10, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raceCountAfter);
        FinishRun run("Bridge", [&] {
            // One less than the wanted count, because finishing the race adds the last one.
            PlayerPrefs::SetInt("RaceCount", c.raceCountAfter - 1);
            PlayerPrefs::SetInt("TemporaryGiftRaceCount", 6);
            PlayerPrefs::SetInt("TemporaryGift", 1);
            PlayerPrefs::SetInt("TempCar", FirstEpic() + 2);
            PlayerPrefs::SetInt("ShownWallTapTutorial", 1);
        });
        run.Finish();
        // IsShowing covers the end panel as well as the offer, so in this table it must follow the
        // end column.
        EXPECT_EQ(run.gc().IsShowing(), c.end);
        if (c.end) {
            EXPECT_TRUE(run.Active("laterButton"));
            EXPECT_EQ(run.Text("tempGiftCarText"), Cars()[FirstEpic() + 2].carName);
            EXPECT_EQ(run.Text("tempGiftCarTitle"), Shown(TemporaryGiftCar::kEndTitle));
            EXPECT_FALSE(FinishButtonsShown(run));
        }
        EXPECT_EQ(run.Active("freeGiftPanel"), c.regular);
        // The trial goes on until a menu, the garage or the random car button ends it.
        EXPECT_EQ(PlayerPrefs::GetInt("TemporaryGift"), 1);
    }
}

TEST(GiftCarOffer, OkStartsTheTrialOnlyAtT) {
    for (int raceCountAfter : {6, 7}) {
        SCOPED_TRACE(raceCountAfter);
        FinishRun run("Bridge", [&] {
            PlayerPrefs::SetInt("RaceCount", raceCountAfter - 1);
            // T is 6 in both rounds. The first finish lands on it and the second lands one race
            // later, where the offer is still made but its OK no longer starts a trial.
            PlayerPrefs::SetInt("TemporaryGiftRaceCount", 6);
        });
        struct Call {
            std::string fade, scene;
            float seconds = 0;
        } call;
        Services::hooks.fadeToScene = [&](const std::string& f, const std::string& s, float t) { call = {f, s, t}; };
        run.Finish();
        ASSERT_TRUE(run.gc().IsShowing());
        // The offered car is read before the tap, so the expected fade and maps come from the
        // offer itself and not from anything the button changes.
        const int car = PlayerPrefs::GetInt("TempCar");
        // At 7 the offer comes late (T was 6): its OK only closes the panel.
        run.harness.Tap("okGiftCarButton");
        EXPECT_FALSE(run.gc().IsShowing());
        if (raceCountAfter == 6) {
            EXPECT_EQ(call.fade, Cars()[car].fadePanel);
            // Starting a trial asks for a cover of two seconds, twice as long as the one
            // RestartLevel asks for.
            EXPECT_FLOAT_EQ(call.seconds, 2.f);
            const auto& maps = Cars()[car].level;
            bool inFirstThree = false;
            for (size_t i = 0; i < maps.size() && i < 3; ++i) inFirstThree |= LevelName(maps[i]) == call.scene;
            EXPECT_TRUE(inFirstThree) << call.scene;
            // The trial car got its quest.
            EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::HasQuestKey(car)), 1);
        } else {
            // The scene name stays empty if the hook was never called, so this proves that the
            // late OK did not leave the race.
            EXPECT_TRUE(call.scene.empty());
        }
    }
}

TEST(GiftCarEnd, OkAndLaterLeadToTheGarage) {
    struct Case {
        const char* what;
        const char* button;
        bool online;
        int raceCountAfter;
        bool allShown;
        int nextOffer;  // -1: unchanged
        bool leaves;
    } cases[] = {
        {"ok online at T+3 plans the next offer", "okGiftCarButton", true, 9, false, 9 + 6, true},
        {"ok online, every car offered: 18 races", "okGiftCarButton", true, 9, true, 9 + 18, true},
        {"ok offline goes without planning", "okGiftCarButton", false, 9, false, -1, true},
        {"ok online past T+3 only closes", "okGiftCarButton", true, 10, false, -1, false},
        {"later at T+3", "laterButton", true, 9, false, -1, true},
        {"later past T+3 only closes", "laterButton", false, 10, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinishRun run("Bridge", [&] {
            // T is 6 below, so a count of 9 is T + 3, where the buttons lead to the garage. At 10
            // that race has passed and they just close the panel.
            PlayerPrefs::SetInt("RaceCount", c.raceCountAfter - 1);
            PlayerPrefs::SetInt("TemporaryGiftRaceCount", 6);
            PlayerPrefs::SetInt("TemporaryGift", 1);
            PlayerPrefs::SetInt("TempCar", FirstEpic());
            PlayerPrefs::SetInt("AllTempCarShown", c.allShown ? 1 : 0);
        });
        // The connection state is set by hand before the finish, so the outcome does not depend on
        // the machine's own network.
        run.gm().internetConnected = c.online;
        run.Finish();
        ASSERT_TRUE(run.gc().IsShowing());
        run.harness.Tap(c.button);
        // "Later" leaves at once; otherwise the panel is closed in this scene.
        if (TemporaryGiftCar::instance) {
            EXPECT_FALSE(run.gc().IsShowing());
        }
        // A planned offer is counted from the present race: 9 + 6 = 15, or 9 + 18 = 27 when every
        // car has been offered. With -1 the old value of 6 must remain.
        EXPECT_EQ(PlayerPrefs::GetInt("TemporaryGiftRaceCount"), c.nextOffer < 0 ? 6 : c.nextOffer);
        run.harness.Step(6);
        // Comparing the two truth values checks both directions: cases that leave must reach Cars,
        // and the others must still be in the race.
        EXPECT_EQ(run.harness.sceneName() == "Cars", c.leaves);
    }
}

TEST(GiftCarBack, BackKeyOnTheOfferPausesAndBuildsTheFinishPanel) {
    FinishRun run("Bridge", [] {
        PlayerPrefs::SetInt("RaceCount", 5);
        PlayerPrefs::SetInt("ShownWallTapTutorial", 1);
    });
    // The start button is not tapped in this test, so the started state is set by hand before the
    // back key is expected to pause.
    run.gm().isGameStarted = true;
    run.Finish();
    ASSERT_TRUE(run.gc().IsShowing());
    // The offer takes the place of the regular content, so the gift panel is still hidden here. It
    // has to appear when the back key closes the offer.
    ASSERT_FALSE(run.Active("freeGiftPanel"));
    run.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(run.gm().isPaused);
    EXPECT_FALSE(run.gc().IsShowing());
    EXPECT_TRUE(run.Active("freeGiftPanel"));
    // The trial stays on: the next restart drives the trial car.
    EXPECT_EQ(PlayerPrefs::GetInt("TemporaryGift"), 1);
}

// Closing the offer with the back key and resuming must leave a finish panel a player can go on from: its score,
// its ways out, and no pause key on it.
TEST(GiftCarBack, ResumeAfterClosingTheOfferLeavesTheWholeFinishPanel) {
    for (bool newBest : {false, true}) {
        SCOPED_TRACE(newBest ? "new best" : "old best");
        FinishRun run("Bridge", [&] {
            PlayerPrefs::SetInt("RaceCount", 5);
            // The score is 120. Against a saved best of 0 it is a new record and against 500 it is
            // not, which gives the two forms of the finish panel.
            PlayerPrefs::SetInt("Best ScoreBridge", newBest ? 0 : 500);
        });
        run.gm().isGameStarted = true;
        run.gm().score = 120;
        run.Finish();
        ASSERT_TRUE(run.gc().IsShowing());
        run.harness.Key(KeyCode::Escape);
        ASSERT_TRUE(run.Active("pausePanel"));
        run.harness.Tap("resumeButton");
        EXPECT_FALSE(run.Active("pausePanel"));
        ASSERT_TRUE(run.Active("finishScoreText"));
        EXPECT_EQ(run.Text("finishScoreText"), "120");
        // Resume must bring back the time scale the panel had before the pause, which differs: 1
        // with a new record and 0 without. A resume that always set 1 would fail the second case.
        EXPECT_EQ(Time::timeScale, newBest ? 1.f : 0.f) << "the panel's own time";
        EXPECT_EQ(run.Active("newHighscoreText"), newBest);
        EXPECT_EQ(run.Active("top"), !newBest);
        for (const char* way : {"restartButton", "garageButton", "menuButton"}) EXPECT_TRUE(run.Active(way)) << way;
        EXPECT_FALSE(run.Active("pauseButton")) << "nothing is left to pause on the finish panel";
        // The back key still pauses and resumes the panel, and it stays whole.
        run.harness.Key(KeyCode::Escape);
        EXPECT_TRUE(run.gm().isPaused);
        run.harness.Tap("resumeButton");
        EXPECT_TRUE(run.Active("restartButton"));
        EXPECT_FALSE(run.Active("pauseButton"));
    }
}

// The panel shows the lent car's own model, drawn while the panel is up.
TEST(GiftCarView, ShowsEachCarsOwnModel) {
    FinishRun run;
    // Checked before the loop because the calls below go through it, and an unset one would end
    // the test with a less clear failure.
    ASSERT_TRUE(run.gc().showCar);
    // Both ends of the epic range and car 0 from outside it. Changing the car twice on one stage
    // also shows that the old model gives way to the new one.
    for (int car : {FirstEpic(), EndEpic() - 1, 0}) {
        run.gc().showCar(car);
        run.harness.Step();
        EXPECT_EQ(ShownModel(run), "Model " + Cars()[car].carName);
    }
    // Drawn only while the panel shows.
    auto* preview = run.harness.Find("TrialCarPreview").GetComponent<CarPreview>();
    ASSERT_NE(preview, nullptr);
    // Choosing a car does not start the drawing. The count stays 0 until the panel itself becomes
    // active.
    EXPECT_EQ(preview->showingCount(), 0);
    run.gc().tempGiftCarPanel->SetActive(true);
    run.harness.Step();
    EXPECT_EQ(preview->showingCount(), 1);
    // The panel's image must use the very texture the preview draws into, or the model would be
    // drawn without being seen.
    EXPECT_EQ(run.gc().tempGiftCarImage->sprite, preview->slots.front().texture);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// The offer's card, its keys and its texts stay wholly in an upright window and in wide ones (where the card
// shrinks to the window's height).
TEST(GiftCarView, TheOfferFitsUprightAndWideWindows) {
    // The window size is shared state, so it is kept here and restored after the last window.
    const int oldWidth = Screen::width, oldHeight = Screen::height;
    for (glm::ivec2 window : {glm::ivec2{720, 1280}, glm::ivec2{1280, 720}, glm::ivec2{2340, 1080}}) {
        SCOPED_TRACE(testing::Message() << "window " << window.x << "x" << window.y);
        Screen::width = window.x;
        Screen::height = window.y;
        // A new run is built for each window after the size is set, so the panel is laid out for
        // that size from the start.
        FinishRun run("Bridge", [&] { PlayerPrefs::SetInt("RaceCount", 5); });
        run.Finish();
        ASSERT_TRUE(run.gc().IsShowing());
        const auto onScreen = [&](const Rect& r) {
            // Half a pixel is allowed at each edge, so rounding in the layout does not count as
            // leaving the window.
            return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= window.x + 0.5f &&
                   r.y + r.height <= window.y + 0.5f;
        };
        GameObject& card = *run.gc().tempGiftCarCard;
        EXPECT_TRUE(onScreen(card.GetComponent<RectTransform>()->screenRect()));
        std::vector<Text*> texts;
        card.GetComponentsInChildren(texts);
        for (Text* t : texts) {
            // Hidden texts are skipped, since the player cannot see them and their place does not
            // matter.
            if (!t->gameObject().activeInHierarchy()) continue;
            EXPECT_TRUE(onScreen(t->gameObject().GetComponent<RectTransform>()->screenRect())) << t->gameObject().name;
        }
        EXPECT_TRUE(onScreen(run.gc().okGiftCarButton->gameObject().GetComponent<RectTransform>()->screenRect()));
    }
    Screen::width = oldWidth;
    Screen::height = oldHeight;
}

}  // namespace
}  // namespace vx::test
