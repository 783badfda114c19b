// The garage's carousel: where it opens, how the arrows, the rarity jumps and a drag move it, and what the selected
// entry's labels say.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "garage_fixture.h"

namespace vx::test {
namespace {

// Entry i is centred when the strip's x is -i * kSpacing, so a higher index means a more negative
// StripX(): entry 5 rests at -5 * kSpacing. The position checks below all use this relation, while
// minButtonNum holds the selected entry, which can differ from the centred one while the strip
// moves.
constexpr float kSpacing = ScrollRectSelection::kEntrySpacing;

TEST(GarageCarousel, OpensOnTheCurrentCarWithoutMoving) {
    MenuScene m("Cars", {.prefs = [] { PlayerPrefs::SetInt(keys::kCurrentCar, 5); }});
    ScrollRectSelection& g = Garage();
    EXPECT_FLOAT_EQ(StripX(), -5 * kSpacing);
    EXPECT_EQ(g.minButtonNum, 5);
    // This flag is true while the strip rests, and Arrive() waits for it as the sign that movement
    // has ended. A held pointer is reported separately, by pointerDragging.
    EXPECT_TRUE(g.isDragging) << "at rest: the strip does not move by itself";
    m.harness.Step(10);
    EXPECT_FLOAT_EQ(StripX(), -5 * kSpacing);
    // Only the centred car is focused; the others keep the scene's unfocused size and place.
    for (int i : {4, 5, 6}) {
        const Transform& model = g.vehicles[i]->transform();
        const bool focused = i == 5;
        EXPECT_FLOAT_EQ(model.localScale().x, focused ? 1.0f : 0.7f) << i;
        EXPECT_FLOAT_EQ(model.localPosition().y, focused ? -1.73f : -1.84f) << i;
    }
    // The shadow grows and shrinks with its model.
    BlobShadow* five = g.carProjectors[5];
    BlobShadow* six = g.carProjectors[6];
    ASSERT_TRUE(five && six);
    // The sizes are copied before SetVehicle changes the same two shadow objects; read afterwards,
    // there would be no earlier value to compare with.
    const float focusedFive = five->size, unfocusedSix = six->size;
    g.SetVehicle(6);
    // The shadow has its own ratio of 1.4 between focused and unfocused. It is not derived from
    // the model scales, where 1.0 / 0.7 is about 1.43.
    EXPECT_NEAR(five->size * 1.4f, focusedFive, 1e-4f);
    EXPECT_NEAR(six->size, unfocusedSix * 1.4f, 1e-4f);
}

TEST(GarageCarousel, OpensOnTheGiftCarAndEndsItsPeriod) {
    struct Case {
        bool allShown;
        int wait;
    };
    // Each pass loads a new scene, because the gift is taken up while the scene opens. The saved
    // gift car 20 must win over the saved current car 2.
    for (const Case c : {Case{false, 6}, Case{true, 18}}) {
        MenuScene m("Cars", {.prefs = [c] {
                        PlayerPrefs::SetInt(keys::kCurrentCar, 2);
                        PlayerPrefs::SetInt(keys::kTemporaryGift, 1);
                        PlayerPrefs::SetInt(keys::kTempCar, 20);
                        PlayerPrefs::SetInt(keys::kRaceCount, 9);
                        if (c.allShown) PlayerPrefs::SetInt(keys::kAllTempCarShown, 1);
                    }});
        EXPECT_EQ(Garage().minButtonNum, 20);
        EXPECT_FLOAT_EQ(StripX(), -20 * kSpacing);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGift), 0);
        // The next gift is counted from the saved race count: 9 + 6 = 15 normally, and 9 + 18 = 27
        // once the flag for all temporary cars shown is set.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGiftRaceCount), 9 + c.wait);
    }
}

TEST(GarageCarousel, ASavedIndexOutsideTheCatalogueOpensOnTheStarterCar) {
    // Negative and too large indices must both fall back to entry 0. The values are literals, so a
    // catalogue grown to include index 24 would make that case a valid car.
    for (int bad : {-3, 24, 999}) {
        MenuScene m("Cars", {.prefs = [bad] { PlayerPrefs::SetInt(keys::kCurrentCar, bad); }});
        EXPECT_EQ(Garage().minButtonNum, 0) << bad;
        EXPECT_FLOAT_EQ(StripX(), 0) << bad;
    }
}

TEST(GarageCarousel, AnArrowMovesOneEntryAndTheButtonsComeBackOnArrival) {
    MenuScene m("Cars", {.prefs = [] {
                    Unlock(3);
                    PlayerPrefs::SetInt(keys::kCurrentCar, 3);
                }});
    ASSERT_TRUE(m.Shown("playButton"));
    // Sounds are compared with a count taken after loading, so only the tap's own sound is
    // measured.
    const int sounds = m.buttonSounds();
    m.harness.Tap("rightButton");
    EXPECT_EQ(Garage().minButtonNum, 4);
    EXPECT_EQ(m.buttonSounds(), sounds + 1);
    EXPECT_FALSE(m.Shown("playButton")) << "hidden while the strip moves";
    // The selection changes at once but the position follows over several frames, so right after
    // the tap x lies strictly between entries 3 and 4.
    EXPECT_LT(StripX(), -3 * kSpacing);
    EXPECT_GT(StripX(), -4 * kSpacing);
    // Car 4 is locked and not a watch-ad car: no button at all when it arrives.
    ASSERT_TRUE(Arrive(m, 4, 200));
    EXPECT_FALSE(m.Shown("playButton"));
    EXPECT_FALSE(m.Shown("adsPurchaseButton"));
    m.harness.Tap("leftButton");
    // Car 3 was unlocked in the saved progress, unlike car 4, so its play button returns when the
    // strip arrives.
    ASSERT_TRUE(Arrive(m, 3, 200));
    EXPECT_TRUE(m.Shown("playButton"));
    EXPECT_EQ(Garage().vehicles[3]->transform().localScale().x, 1.0f);
    EXPECT_EQ(Garage().vehicles[4]->transform().localScale().x, 0.7f);
}

TEST(GarageCarousel, TheArrowsStopAtBothEndsSilently) {
    MenuScene m("Cars");
    ScrollRectSelection& g = Garage();
    const int sounds = m.buttonSounds();
    g.PreviousCar();
    EXPECT_EQ(g.minButtonNum, 0);
    EXPECT_EQ(m.buttonSounds(), sounds);
    g.GoToButton(g.buttonLength - 1);
    // The count is taken again here so that a sound from the jump itself cannot be mistaken for
    // one from NextCar().
    const int afterJump = m.buttonSounds();
    g.NextCar();
    EXPECT_EQ(g.minButtonNum, g.buttonLength - 1);
    EXPECT_EQ(m.buttonSounds(), afterJump);
}

TEST(GarageCarousel, TheRarityButtonsJumpToTheFirstCarOfTheirGroup) {
    MenuScene m("Cars");
    const CarGroups& groups = Data().groups;
    struct Case {
        const char* button;
        int entry;
        const char* rarity;
    };
    // Both counts serve as cumulative boundaries, not group sizes: commonCount is the index of the
    // first rare car and rareCount that of the first epic one. "common" comes last so that its
    // button has to move the strip back from another group.
    for (const Case c : {Case{"rareButton", groups.commonCount, "rare"}, Case{"epicButton", groups.rareCount, "epic"},
                         Case{"commonButton", 0, "common"}}) {
        m.harness.Tap(c.button);
        EXPECT_EQ(Garage().minButtonNum, c.entry) << c.button;
        ASSERT_TRUE(Arrive(m, c.entry, 300)) << c.button;
        EXPECT_EQ(Garage().carGroupText->text(), Said(c.rarity));
        EXPECT_EQ(Garage().carNameText->text(), Data().cars[c.entry].carName);
        // The label counts from one, so entry 0 shows "1".
        EXPECT_EQ(Garage().currentCarText->text(), std::to_string(c.entry + 1));
    }
}

TEST(GarageCarousel, EachEntryCarriesItsRarityAndNameKeys) {
    MenuScene m("Cars");
    ScrollRectSelection& g = Garage();
    const CarGroups& groups = Data().groups;
    const int n = g.buttonLength;
    // The strip has two entries more than there are cars: the power-ups, at n - 2 and n - 1.
    ASSERT_EQ(n, CarCount() + 2);
    struct Case {
        int entry;
        const char* rarityKey;
        const char* nameKey;  // empty: the car's own name shows
    };
    // The first and last entry of each group are listed, so a boundary that is off by one fails on
    // one side or the other.
    const Case cases[] = {
        {0, "common", ""},
        {groups.commonCount - 1, "common", ""},
        {groups.commonCount, "rare", ""},
        {groups.rareCount - 1, "rare", ""},
        {groups.rareCount, "epic", ""},
        {n - 3, "epic", ""},
        {n - 2, "powerUps", "magnet"},
        {n - 1, "powerUps", "shield"},
    };
    for (const Case& c : cases) {
        g.SetVehicle(c.entry);
        EXPECT_EQ(g.localizeRarity->localizationKey.value(), c.rarityKey) << c.entry;
        EXPECT_EQ(g.localizeCarName->localizationKey.value(), c.nameKey) << c.entry;
        EXPECT_EQ(g.carGroupText->text(), Said(c.rarityKey)) << c.entry;
        const bool car = c.entry < n - 2;
        EXPECT_EQ(g.currentCarText->gameObject().activeSelf(), car) << c.entry;
        // The power-up entries have no element in Data().cars, so this condition also keeps the
        // index in range.
        if (car) {
            EXPECT_EQ(g.carNameText->text(), Data().cars[c.entry].carName);
        }
    }
    // The loop's last case leaves the shield selected, so its translated name is still on the
    // label.
    EXPECT_EQ(g.carNameText->text(), Said("shield"));
}

struct DragCase {
    int from;
    float dx;  // canvas units
    int to;
};

class GarageDrag : public testing::TestWithParam<DragCase> {};

TEST_P(GarageDrag, ReleaseMovesTheStripBackToTheSelectedEntry) {
    const DragCase c = GetParam();
    MenuScene m("Cars", {.prefs = [c] { PlayerPrefs::SetInt(keys::kCurrentCar, c.from); }});
    // The whole gesture, release included, happens in this call. The selection is checked before
    // any frame runs, then the strip gets up to 400 frames to travel back.
    ASSERT_TRUE(EventSystem::Drag("carousel", c.dx));
    EXPECT_EQ(Garage().minButtonNum, c.to);
    EXPECT_FALSE(Garage().pointerDragging);
    ASSERT_TRUE(Arrive(m, c.to, 400)) << "strip at " << StripX();
    EXPECT_EQ(Garage().CentredEntry(), c.to);
}

// A drag never changes the selected entry, however far it goes: the strip moves back to it.
INSTANTIATE_TEST_SUITE_P(Cases, GarageDrag,
                         testing::Values(DragCase{3, -100, 3},    // a nudge
                                         DragCase{3, 120, 3},     // the other way
                                         DragCase{3, -300, 3},    // a swipe
                                         DragCase{3, 300, 3},     // and back
                                         DragCase{3, -1700, 3},   // released over entry 5
                                         DragCase{3, -2400, 3},   // a long drag
                                         DragCase{0, 400, 0},     // past the first entry
                                         DragCase{20, -9000, 20}  // pulled far past the end
                                         ));

TEST(GarageCarousel, TheStripFollowsTheDragAndStopsALittlePastTheEnds) {
    MenuScene m("Cars");
    GameObject& surface = m.harness.Find("carousel");
    const Rect r = surface.GetComponent<RectTransform>()->screenRect();
    const glm::vec2 at = r.center();
    // Screen pixels per canvas unit, taking the surface as 1080 units wide: at 540 pixels it would
    // be 0.5, and a move of -200 units would be 100 pixels.
    const float px = surface.GetComponent<RectTransform>()->screenRect().width / 1080.f;
    EventSystem::PointerDown(7, at);
    EventSystem::PointerMove(7, at + glm::vec2(-200 * px, 0));
    EXPECT_TRUE(Garage().pointerDragging);
    EXPECT_NEAR(StripX(), -200, 0.5f);
    EXPECT_FALSE(m.Shown("playButton")) << "the entry's buttons go while the strip is dragged";
    m.harness.Step(5);
    EXPECT_NEAR(StripX(), -200, 0.5f) << "nothing moves the strip under the finger";
    // Positions are measured from the press point, not from the previous move, so this asks for x
    // = 900 and the strip stops at 0.4 * kSpacing instead.
    EventSystem::PointerMove(7, at + glm::vec2(900 * px, 0));
    EXPECT_NEAR(StripX(), 0.4f * kSpacing, 0.5f) << "held at the slack past the first entry";
    EventSystem::PointerUp(7, at + glm::vec2(900 * px, 0));
    ASSERT_TRUE(Arrive(m, 0, 400));
    EXPECT_TRUE(m.Shown("playButton"));
}

}  // namespace
}  // namespace vx::test
