// The new-car reveal: the won car on its turntable, growing from half size, the "new" badge, racing it at once, and
// the way back to the wheel.
#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "garage_fixture.h"
#include "menus/CarPreview.h"
#include "menus/NewCarMenuController.h"
#include "menus/RouletteController.h"

namespace vx::test {
namespace {

// Drives the reveal on a saved state written before the scene is built, then reads the outcome
// from the controller, the shown objects and the saved keys. Reveal() looks the controller up
// afresh on each call, so it follows a scene change, but it dereferences the result unchecked:
// call it only while a reveal scene is loaded. Two of the tests also cross to the wheel's own
// scene, one by the back key and one by arriving from a spin.
NewCarMenuController& Reveal() { return *FindObjectOfType<NewCarMenuController>(); }

TEST(RouletteReveal, ShowsTheWonCarGrowingOnItsTurntable) {
    MenuScene m("RouletteNewCar", {.prefs = [] {
                    PlayerPrefs::SetInt(keys::kRollCar, 14);
                    PlayerPrefs::SetInt(keys::kNew, 1);
                }});
    NewCarMenuController& r = Reveal();
    ASSERT_EQ(static_cast<int>(r.cars.size()), CarCount());
    // A car object exists for the whole catalogue, and exactly one of them may be active.
    for (int i = 0; i < CarCount(); ++i) EXPECT_EQ(r.cars[i]->activeSelf(), i == 14) << i;
    EXPECT_EQ(r.carNameText->text(), Data().cars[14].carName);
    EXPECT_TRUE(m.Shown("newImage"));
    EXPECT_FALSE(m.Shown("alreadyOwnedText"));
    // The store had no unlock for the car: coming here means it was won.
    EXPECT_TRUE(Unlocked(14));
    // One frame has grown it a little from half size; it keeps growing towards full size.
    float scale = r.cars[14]->transform().localScale().x;
    EXPECT_GT(scale, 0.5f);
    EXPECT_LT(scale, 0.52f);
    // Equal sizes pass, so the car may rest once it is fully grown; shrinking in any frame fails
    // at once.
    for (int i = 0; i < 200; ++i) {
        m.harness.Step();
        const float next = r.cars[14]->transform().localScale().x;
        ASSERT_GE(next, scale);
        scale = next;
    }
    EXPECT_NEAR(scale, 1, 0.02f);
    CarPreview& preview = *r.preview;
    EXPECT_TRUE(preview.Showing(0));
    // Compares addresses: the preview has to turn the node inside the won car itself, not the
    // same-named node of a hidden car.
    EXPECT_EQ(preview.views[0].turntable, r.cars[14]->transform().Find(CarPreview::kTurntable));
}

TEST(RouletteReveal, AnOwnedCarWonAgainIsNotNew) {
    MenuScene m("RouletteNewCar", {.prefs = [] {
                    PlayerPrefs::SetInt(keys::kRollCar, 3);
                    PlayerPrefs::SetInt(keys::kNew, 0);
                }});
    EXPECT_FALSE(m.Shown("newImage"));
    EXPECT_TRUE(m.Shown("alreadyOwnedText"));
    EXPECT_EQ(Reveal().rollCar, 3);
}

TEST(RouletteReveal, ARollCarOutsideTheCatalogueShowsTheStarterCar) {
    MenuScene m("RouletteNewCar", {.prefs = [] { PlayerPrefs::SetInt(keys::kRollCar, 77); }});
    // The controller replaces 77 by 0 in its own field, so later uses of rollCar as an index stay
    // in range.
    EXPECT_EQ(Reveal().rollCar, 0);
    EXPECT_TRUE(Reveal().cars[0]->activeSelf());
}

TEST(RouletteReveal, RaceNowStartsTheWonCarAndEndsTheFirstStartAndAGiftCar) {
    MenuScene m("RouletteNewCar", {.prefs = [] {
                    // Each value checked at the end starts out different here, so none of those
                    // checks can pass on an untouched store.
                    PlayerPrefs::SetInt(keys::kRollCar, 20);
                    PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 1);
                    PlayerPrefs::SetInt(keys::kTemporaryGift, 1);
                    PlayerPrefs::SetInt(keys::kRaceCount, 4);
                    PlayerPrefs::SetInt(keys::kCurrentCar, 2);
                }});
    m.harness.Tap("playButton");
    EXPECT_FALSE(Reveal().playButton->interactable);
    const LevelSettings& car = Data().cars[20];
    ASSERT_EQ(m.fades.size(), 1u);
    EXPECT_EQ(m.fades[0].fadeTemplate, car.fadePanel);
    bool oneOfItsMaps = false;
    // The map comes from the car's own list, so any entry of it is accepted.
    for (Levels l : car.level) oneOfItsMaps |= m.fades[0].scene == LevelName(l);
    EXPECT_TRUE(oneOfItsMaps);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentCar), 20);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kGameStartedFirstTime), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGift), 0);
    // Ending the gift puts the next offer six races on: 4 + 6 = 10.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGiftRaceCount), 10);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CarHasQuest(20)), 1);
}

TEST(RouletteReveal, TheBackKeyReturnsToTheWheelAtOnce) {
    MenuScene m("RouletteNewCar", {.prefs = [] { PlayerPrefs::SetInt(keys::kRouletteType, 2); }});
    m.harness.Key(KeyCode::Escape);
    EXPECT_EQ(m.harness.sceneName(), "Roulette");
    // Type 2 is the rare row, which lies at 189.
    EXPECT_FLOAT_EQ(RouletteController::instance->panel->anchoredPosition.y, 189);
}

TEST(RouletteReveal, ASpinEndsOnTheRevealOfItsCar) {
    MenuScene m("Roulette", {.prefs = [] {
                    PlayerPrefs::SetInt(keys::kCoins, 100);
                    PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 1);
                }});
    m.harness.Tap("spinButton");
    // Read before the wait, because this controller belongs to the scene that the reveal replaces.
    const int car = RouletteController::instance->rollCarNum;
    ASSERT_TRUE(m.harness.StepUntil([&] { return m.harness.sceneName() == "RouletteNewCar"; }, 600));
    m.harness.Step();
    EXPECT_EQ(Reveal().rollCar, car);
    EXPECT_TRUE(Reveal().cars[car]->activeSelf());
    EXPECT_TRUE(m.Shown("newImage"));
    // Epic, because the first-start flag saved above turns this spin into the gift.
    EXPECT_EQ(Reveal().carGroupText->text(), Said("epic"));
}

}  // namespace
}  // namespace vx::test
