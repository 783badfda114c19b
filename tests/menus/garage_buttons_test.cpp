// The garage's buttons for the selected entry: race, the watch-ad unlock with its counts, the power-ups' badge, the
// no-connection panel, the race start and the way back.
#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "garage_fixture.h"
#include "platform/Analytics.h"
#include "platform/LocalAnalytics.h"
#include "services/MapChoice.h"

namespace vx::test {
namespace {

// Drives the garage scene through its buttons and checks what the player sees and what is saved. A
// test opens the scene with prepared prefs, brings an entry into selection, then taps or calls the
// garage and reads buttons, prefs and the recorded fades and videos. Selection takes frames to
// settle, so tests that scroll wait for it before they look. Videos and scene fades are caught by
// the scene helper, which lets a test decide whether a video is finished or dropped.
struct EntryButtons {
    bool play, ads, infinity;
};
// Reads the three at one moment, so a case compares a single state of the screen.
EntryButtons ButtonsOf(MenuScene& m) {
    return {m.Shown("playButton"), m.Shown("adsPurchaseButton"), m.Shown("infinityImage")};
}

TEST(GarageButtons, WhatTheSelectedEntryOffers) {
    const int ads = FirstAdsCar();
    // Index 0 is the starter car and a negative index would mean none was found; neither can stand
    // for a watch-ad car.
    ASSERT_GT(ads, 0);
    const int target = Data().cars[ads].adsPurchaseTarget;
    // A target of 1 would make target - 1 zero, and the case would no longer show a car with part
    // of its videos watched.
    ASSERT_GT(target, 1);
    struct Case {
        const char* what;
        int entry;  // -2: the magnet, -1: the shield
        std::function<void()> prefs;
        EntryButtons expect;
    };
    const Case cases[] = {
        {"the starter car", 0, [] {}, {true, false, false}},
        {"an owned car", 4, [] { Unlock(4); }, {true, false, false}},
        {"a locked car", 4, [] {}, {false, false, false}},
        {"a watch-ad car short of its target",
         ads,
         [&] { PlayerPrefs::SetInt(keys::kAdsShownCount, target - 1); },
         {false, true, false}},
        {"the magnet", -2, [] {}, {false, false, true}},
        {"the owned shield", -1, [] { PlayerPrefs::SetInt(keys::kHasShield, 1); }, {false, false, true}},
    };
    for (const Case& c : cases) {
        // A new scene for each case. Car 4 is unlocked in one case and expected locked in the
        // next, so prefs must not carry over.
        MenuScene m("Cars", {.prefs = c.prefs});
        ScrollRectSelection& g = Garage();
        // Negative entries count back from the end of the button list, where the power-ups sit:
        // with 20 buttons, -2 becomes 18.
        const int entry = c.entry >= 0 ? c.entry : g.buttonLength + c.entry;
        g.GoToButton(entry);
        ASSERT_TRUE(Arrive(m, entry)) << c.what;
        const EntryButtons b = ButtonsOf(m);
        EXPECT_EQ(b.play, c.expect.play) << c.what;
        EXPECT_EQ(b.ads, c.expect.ads) << c.what;
        EXPECT_EQ(b.infinity, c.expect.infinity) << c.what;
        if (c.expect.ads) {
            EXPECT_EQ(g.adsPurchaseCurrent->text(), std::to_string(target - 1));
            EXPECT_EQ(g.adsPurchaseAmount->text(), std::to_string(target));
        }
        // A locked car wears its padlock and a dimmed picture.
        if (c.entry >= 0) {
            // For a car, being playable and being unlocked are the same thing here, so one
            // expected flag serves the padlock and the picture. Full white means the picture is
            // not dimmed.
            EXPECT_EQ(g.lockBadges[entry]->activeSelf(), !c.expect.play) << c.what;
            EXPECT_EQ(g.carViews[entry]->color == glm::vec4(1), c.expect.play) << c.what;
        }
    }
}

TEST(GarageButtons, OwnedPowerUpsShowTheirOwnedPictures) {
    MenuScene m("Cars", {.prefs = [] { PlayerPrefs::SetInt(keys::kHasMagnet, 1); }});
    ScrollRectSelection& g = Garage();
    EXPECT_EQ(g.magnetImage->sprite, g.enabledMagnetSprite);
    // The shield is not owned, so this shows that one power-up's picture does not follow the
    // other's.
    EXPECT_NE(g.shieldImage->sprite, g.enabledShieldSprite);
}

TEST(GarageButtons, AWatchAdCarWhoseTargetIsReachedUnlocksOnSelection) {
    const int ads = FirstAdsCar();
    const int target = Data().cars[ads].adsPurchaseTarget;
    // Videos watched in races count too.
    MenuScene m("Cars", {.prefs = [&] { PlayerPrefs::SetInt(keys::kAdsShownCount, target); }});
    // Reaching the count is not enough by itself: the car stays locked until it is selected, and
    // then no video is needed.
    EXPECT_FALSE(Unlocked(ads));
    Garage().GoToButton(ads);
    ASSERT_TRUE(Arrive(m, ads));
    EXPECT_TRUE(Unlocked(ads));
    EXPECT_TRUE(m.Shown("playButton"));
    EXPECT_EQ(m.videosShown, 0);
}

TEST(GarageButtons, WatchingTheLastVideoUnlocksTheCarWithItsCountInOneSave) {
    // Drops any backend left by an earlier test, so that the events counted at the end come from
    // this test alone.
    Analytics::SetBackend(nullptr);
    const int ads = FirstAdsCar();
    const int target = Data().cars[ads].adsPurchaseTarget;
    MenuScene m("Cars", {.prefs = [&] {
                    PlayerPrefs::SetInt(keys::kCurrentCar, 0);
                    // Two short of the target, which leaves room for one video that only counts
                    // and one that unlocks.
                    PlayerPrefs::SetInt(keys::kAdsShownCount, target - 2);
                }});
    Garage().GoToButton(ads);
    // The button appears once the scroll from car 0 has settled. The limit of 800 frames turns a
    // selection that never arrives into a failure instead of a hang.
    ASSERT_TRUE(m.harness.StepUntil([&] { return m.Shown("adsPurchaseButton"); }, 800));

    m.harness.Tap("adsPurchaseButton");
    ASSERT_EQ(m.videosShown, 1);
    m.FinishVideo();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kAdsShownCount), target - 1);
    EXPECT_FALSE(Unlocked(ads));
    EXPECT_EQ(Garage().adsPurchaseCurrent->text(), std::to_string(target - 1));

    // A video closed early pays nothing.
    m.harness.Tap("adsPurchaseButton");
    // Dropping the pending callback instead of calling it stands for the early close. The tap
    // after this also shows that the button can be used again.
    m.pendingVideo = nullptr;
    m.harness.Step(3);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kAdsShownCount), target - 1);

    m.harness.Tap("adsPurchaseButton");
    m.FinishVideo();
    // One frame is run before the buttons are read, since the unlock changes what is shown.
    m.harness.Step();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kAdsShownCount), target);
    EXPECT_TRUE(Unlocked(ads));
    EXPECT_TRUE(m.Shown("playButton"));
    EXPECT_FALSE(m.Shown("adsPurchaseButton"));
    EXPECT_FALSE(Garage().lockBadges[ads]->activeSelf());

    // The cast to a reference throws if the backend is of another kind, so the test fails instead
    // of reading the wrong object.
    const auto& lines = dynamic_cast<LocalAnalytics&>(Analytics::Backend()).recent();
    int garageEvents = 0, named = 0;
    for (const std::string& l : lines) {
        if (l.find("\"Shown Ads in Garage\"") != std::string::npos) ++garageEvents;
        if (l.find("\"Rewarded_Video_In_Garage_Shown\"") != std::string::npos) ++named;
    }
    // Three videos were started and two finished, so the events count finished ones. The quotes in
    // the search text keep a longer name from matching.
    EXPECT_EQ(garageEvents, 2);
    EXPECT_EQ(named, 2);
}

TEST(GarageButtons, WithoutConnectionTheVideoButtonShowsTheErrorPanel) {
    const int ads = FirstAdsCar();
    MenuScene m("Cars", {.prefs = [&] { PlayerPrefs::SetInt(keys::kCurrentCar, 0); }, .online = false});
    Garage().GoToButton(ads);
    ASSERT_TRUE(m.harness.StepUntil([&] { return m.Shown("adsPurchaseButton"); }, 800));
    m.harness.Tap("adsPurchaseButton");
    EXPECT_EQ(m.videosShown, 0);
    EXPECT_TRUE(m.Shown("errorPanel"));
    // The panel takes the place of the garage's controls, and closing it must bring back the same
    // five, including the video button for another try.
    for (const char* gone : {"commonButton", "rareButton", "epicButton", "adsPurchaseButton", "currentCarText"})
        EXPECT_FALSE(m.Shown(gone)) << gone;
    m.harness.Tap("errorOkButton");
    EXPECT_FALSE(m.Shown("errorPanel"));
    for (const char* back : {"commonButton", "rareButton", "epicButton", "adsPurchaseButton", "currentCarText"})
        EXPECT_TRUE(m.Shown(back)) << back;
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kAdsShownCount), 0);
}

TEST(GarageButtons, RacingAnOwnedCarSavesItAndFadesIntoOneOfItsMaps) {
    MenuScene m("Cars", {.prefs = [] {
                    // The car is both owned and current, so the scene opens on it and the race
                    // button can be tapped without scrolling.
                    Unlock(7);
                    PlayerPrefs::SetInt(keys::kCurrentCar, 7);
                }});
    const LevelSettings& car = Data().cars[7];
    m.harness.Tap("playButton");
    ASSERT_EQ(m.fades.size(), 1u);
    EXPECT_EQ(m.fades[0].fadeTemplate, car.fadePanel);
    EXPECT_FLOAT_EQ(m.fades[0].seconds, 1);
    bool oneOfItsMaps = false;
    // Which of the car's maps is picked is left open, so a match with any of them passes.
    for (Levels l : car.level) oneOfItsMaps |= m.fades[0].scene == LevelName(l);
    EXPECT_TRUE(oneOfItsMaps) << m.fades[0].scene;
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentCar), 7);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CarHasQuest(7)), 1);
    // The race takes over the quest set for this car, so the two saved values have to agree.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentQuest), PlayerPrefs::GetInt(keys::CarSetQuest(7)));
    // A second tap starts no second race.
    EXPECT_FALSE(Garage().playButton->interactable);
    m.harness.Tap("playButton");
    EXPECT_EQ(m.fades.size(), 1u);
}

TEST(GarageButtons, ALockedCarCannotBeRaced) {
    MenuScene m("Cars", {.prefs = [] { PlayerPrefs::SetInt(keys::kCurrentCar, 9); }});
    // Called directly, because a locked car shows no race button to tap. The refusal must
    // therefore sit in StartGame itself, before it saves a quest or starts a fade.
    Garage().StartGame();
    EXPECT_TRUE(m.fades.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kCurrentQuest));
}

TEST(GarageButtons, TheBackKeyLoadsTheMainMenuBehindTheCover) {
    MenuScene m("Cars");
    // An empty scene is enough as a target, and is registered only if the name is still free.
    if (!SceneManager::Exists("MainMenu")) SceneManager::Register("MainMenu", [](Scene&) {});
    EXPECT_FALSE(m.Shown("loadingPanel"));
    // Opening the scene may already have played sounds, so only the difference is checked.
    const int sounds = m.buttonSounds();
    m.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(m.Shown("loadingPanel"));
    EXPECT_EQ(m.buttonSounds(), sounds + 1);
    EXPECT_EQ(m.harness.sceneName(), "Cars") << "a background load";
    // One frame more than the background load takes, so the switch has happened when the name is
    // read.
    m.harness.Step(SceneManager::asyncFrames + 1);
    EXPECT_EQ(m.harness.sceneName(), "MainMenu");
}

}  // namespace
}  // namespace vx::test
