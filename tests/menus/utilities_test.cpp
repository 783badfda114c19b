// The small pieces the menus share: the press animation, the frame meter, the fader, the reset of saved progress
// and the layout rows and columns.
#include <cmath>

#include "engine/TemplateLibrary.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "menu_fixture.h"
#include "menus/FirstLaunchScript.h"
#include "menus/MobileUtilsScript.h"
#include "menus/PressTween.h"
#include "menus/SceneFader.h"
#include "scenes/LoadingCoverBuilder.h"
#include "scenes/UiBuilder.h"
#include "services/SavedProgressKeys.h"

namespace vx::test {
namespace {

using U = UiBuilder;

// A screen with one pressable key named "Key" that counts its clicks.
struct KeyScreen {
    // Members are constructed in this order, so the harness exists before the constructor
    // registers and loads the scene.
    SceneHarness harness = SceneHarness::Empty();
    int clicks = 0;
    // The registered builder and the key's callback both hold this object's address, so a
    // KeyScreen has to stay where it was built and must not be copied or moved.
    KeyScreen() {
        SceneManager::Register("Keys", [this](Scene&) {
            auto& canvas = GameObject::Create("Canvas");
            canvas.AddComponent<Canvas>();
            U::Pressable(U::Key("Key", &canvas.transform(), U::kCenter, {0, 0}, {400, 150}, theme::kGold, "ok", 50,
                                [this] { ++clicks; }));
        });
        harness.Load("Keys");
        harness.Step();
    }
    // Looks the key up on each call and does not keep a reference.
    GameObject& key() { return harness.Find("Key"); }
};

TEST(PressTween, ShrinksToEightyPercentAndBackOverAThirdOfASecond) {
    PressTween t;
    // The press goes from 1 down to 0.8 at 0.15 seconds and back to 1 at 0.3. Half of the way down
    // in time is half of the shrink: at 0.075 seconds, 1 - 0.2 / 2 = 0.9.
    EXPECT_FLOAT_EQ(t.ScaleAt(0), 1);
    EXPECT_NEAR(t.ScaleAt(0.15f), 0.8f, 1e-6f);
    EXPECT_NEAR(t.ScaleAt(0.3f), 1, 1e-6f);
    EXPECT_NEAR(t.ScaleAt(0.075f), 0.9f, 1e-6f);
}

TEST(PressTween, OnePressAnimatesAndSpendsTheKeyUntilTheTweenIsSwitchedOff) {
    KeyScreen s;
    s.harness.Tap("Key");
    EXPECT_EQ(s.clicks, 1);
    // Runs in real time: a frozen screen does not stop it.
    Time::timeScale = 0;
    // Far enough into the press to be small, but not yet back. The 20 further frames run past its
    // end.
    s.harness.Step(7);
    EXPECT_LT(s.key().transform().localScale().x, 0.9f);
    s.harness.Step(20);
    EXPECT_NEAR(s.key().transform().localScale().x, 1, 0.05f);
    // The animation is over by now, yet the key stays spent: time alone does not make it pressable
    // again.
    s.harness.Tap("Key");
    EXPECT_EQ(s.clicks, 1) << "a spent key takes no second press";

    auto* tween = s.key().GetComponent<PressTween>();
    // Switching the tween off and on again is what re-arms the key, as happens when a screen is
    // hidden and shown.
    tween->SetEnabled(false);
    tween->SetEnabled(true);
    s.harness.Tap("Key");
    EXPECT_EQ(s.clicks, 2);
}

TEST(FrameMeter, RoundsHalvesToEven) {
    struct Case {
        uint64_t frames;
        double seconds;
        const char* text;
    };
    std::string out;
    // 121 / 2 is 60.5 and goes down to the even 60, while 123 / 2 is 61.5 and goes up to the even
    // 62. Rounding halves upwards would give 61 for the first. Zero seconds has to give 0 and not
    // a division by zero.
    for (const Case c : {Case{60, 1, "FPS: 60"}, Case{121, 2, "FPS: 60"}, Case{123, 2, "FPS: 62"}, Case{0, 1, "FPS: 0"},
                         Case{10, 0, "FPS: 0"}}) {
        // The same string serves all the cases, so Format has to replace its contents and not
        // append to them.
        MobileUtilsScript::Format(out, c.frames, c.seconds);
        EXPECT_EQ(out, c.text) << c.frames << " / " << c.seconds;
    }
}

TEST(FrameMeter, ShowsSixtyOnASteadySixtyFrameGame) {
    // The frame time is what the meter measures, so it is set to a sixtieth of a second in place
    // of the default.
    SceneHarness h = SceneHarness::Empty({.frameTime = 1.f / 60});
    MobileUtilsScript::Show(true);
    ASSERT_NE(MobileUtilsScript::instance, nullptr);
    // 130 frames are a little over two seconds, enough for the meter to have counted a full
    // second.
    h.Step(130);
    EXPECT_EQ(MobileUtilsScript::instance->fps, "FPS: 60");
    EXPECT_EQ(MobileUtilsScript::instance->fpsText->text(), "FPS: 60");
}

// A fade overlay with the states the fader plays.
Template TestFade() {
    // The return type is written out because a lambda would otherwise deduce a plain GameObject
    // and try to return a copy.
    return Template{"Fade/Test", [](Transform* parent) -> GameObject& {
                        auto& go = U::Stretched("Fade Test", parent);
                        U::Fill(go, {0, 0, 0, 0}, 0, true);
                        auto& anim = go.AddComponent<Animator>();
                        // The fades are tested with the time scale at 0, where an animation on
                        // scaled time would stand still.
                        anim.useUnscaledTime = true;
                        // The clips are empty: the fader finds a state by its name, and the tests
                        // read only which one is current.
                        AnimationClip in, out;
                        in.name = "FadeIn";
                        out.name = "FadeOut";
                        anim.AddState(in);
                        anim.AddState(out);
                        return go;
                    }};
}

TEST(SceneFader, FadeLoadsAfterItsTimeInRealTimeAndUncoversInHalfOfIt) {
    SceneHarness h = SceneHarness::Empty();
    SceneManager::Register("Here", [](Scene&) { GameObject::Create("HereMarker"); });
    SceneManager::Register("There", [](Scene&) { GameObject::Create("ThereMarker"); });
    h.Load("Here");
    SceneFader& fader = LoadingCoverBuilder::Fader();
    fader.SetUpFadePanel(TestFade());
    EXPECT_EQ(h.TryFind("Fade Test"), nullptr) << "the cover waits hidden for its fade";
    // Stops game time, so the fade can finish only if it counts real time.
    Time::timeScale = 0;
    fader.FadeIn("There", 1);
    ASSERT_NE(h.TryFind("Fade Test"), nullptr);
    EXPECT_EQ(fader.fadeAnim->currentState(), "FadeIn");
    // At 0.02 seconds a frame, 49 frames are 0.98 seconds, just short of the fade's one second;
    // the next two bring it to 1.02 and the scene changes.
    h.Step(49);
    EXPECT_EQ(h.sceneName(), "Here");
    h.Step(2);
    EXPECT_EQ(h.sceneName(), "There");
    // The fader and its cover outlive the scene change, so the same animator now plays the
    // uncovering.
    EXPECT_EQ(fader.fadeAnim->currentState(), "FadeOut");
    // Uncovering takes half a second, about 25 frames: the cover is still there after 20 and gone
    // after 28.
    h.Step(20);
    EXPECT_NE(h.TryFind("Fade Test"), nullptr);
    h.Step(8);
    EXPECT_EQ(h.TryFind("Fade Test"), nullptr);
    EXPECT_FALSE(fader.isFading());
}

TEST(SceneFader, LaterFaderDestroysItselfAndTheFirstStays) {
    SceneHarness h = SceneHarness::Empty();
    SceneFader& first = LoadingCoverBuilder::Fader();
    // Builds another fader although one exists already, which sets up the conflict.
    SceneFader& second = LoadingCoverBuilder::BuildSceneFader();
    // The second fader removes itself during this frame. Afterwards its reference may serve for
    // its address only and must not be used to reach the object.
    h.Step();
    EXPECT_EQ(SceneFader::instance, &first);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(h.TryFind("SceneFader"), &first.gameObject());
}

TEST(SceneFader, FadeIntoAMissingSceneUncoversTheScreenItStartedOn) {
    SceneHarness h = SceneHarness::Empty();
    SceneManager::Register("Here", [](Scene&) { GameObject::Create("HereMarker"); });
    h.Load("Here");
    SceneFader& fader = LoadingCoverBuilder::Fader();
    fader.SetUpFadePanel(TestFade());
    fader.FadeIn("Nowhere", 1);
    // 1.6 seconds, more than the one second of covering and the half second of uncovering
    // together.
    h.Step(80);
    EXPECT_EQ(h.sceneName(), "Here");
    EXPECT_EQ(h.TryFind("Fade Test"), nullptr);
    // A failed load must not leave the fader busy or the cover over the screen.
    EXPECT_FALSE(fader.isFading());
}

TEST(FirstLaunchScript, ResetPutsTheGameBackToAFirstStartAndSaysWhatChanged) {
    SceneHarness h = SceneHarness::Empty();
    const GameData& data = GameData::LoadDefault();
    const auto& cars = data.cars;
    // Progress of each kind is written first, so that every reset below has something to undo,
    // along with three values that have to stay: consent, quality and roll count.
    PlayerPrefs::SetString(keys::kLastEnter, "638000000000000000");
    PlayerPrefs::SetString(keys::kFirstGiftTime, "638000000000000000");
    PlayerPrefs::SetInt(keys::kCoins, 777);
    PlayerPrefs::SetInt(keys::kTemporaryGiftRaceCount, 40);
    PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
    PlayerPrefs::SetInt(keys::CarUnlock(cars[4].carName), 1);
    PlayerPrefs::SetInt(keys::kCurrentCar, 4);
    PlayerPrefs::SetInt(keys::BestScore("Rally"), 300);
    PlayerPrefs::SetInt(keys::QuestBeaten(data.quests[2].Identity()), 1);
    PlayerPrefs::SetInt(keys::kPrivacyPolicy, 1);
    PlayerPrefs::SetInt(keys::kQuality, 0);
    PlayerPrefs::SetInt(keys::kRollCount, 9);

    // Returns the list of changes, each with the key and its value before and after, for the
    // checks at the end.
    const auto changes = FirstLaunchScript::Reset(cars, static_cast<int>(cars.size()), data.quests);

    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kLastEnter));
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kFirstGiftTime));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kTemporaryGiftRaceCount), 6);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kGameStartedFirstTime), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CarUnlock(cars[0].carName)), 1);
    // The fallback of -1 makes a deleted unlock key fail: locked cars must hold a stored 0.
    for (std::size_t i = 1; i < cars.size(); ++i)
        EXPECT_EQ(PlayerPrefs::GetInt(keys::CarUnlock(cars[i].carName), -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentCar), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::BestScore("Rally")), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::QuestBeaten(data.quests[2].Identity())), 0);
    // The last car with the last quest is the far corner of the cars-by-quests table, so loops
    // that stop one short on either side are caught.
    EXPECT_EQ(PlayerPrefs::GetInt(
                  keys::CarQuestProgress(static_cast<int>(cars.size()) - 1, data.quests.back().Identity()), -1),
              0);
    // What the player chose stays.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kPrivacyPolicy), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kQuality), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kRollCount), 9);

    // All three parts have to match in the same entry, so a right key with a wrong old value does
    // not count.
    auto changed = [&](std::string_view key, std::string_view before, std::string_view after) {
        return std::any_of(changes.begin(), changes.end(),
                           [&](const auto& c) { return c.key == key && c.before == before && c.after == after; });
    };
    EXPECT_TRUE(changed(keys::kCoins, "777", "0"));
    // Removed keys are reported with the text "(deleted)" as their new value.
    EXPECT_TRUE(changed(keys::kLastEnter, "638000000000000000", "(deleted)"));
    // A key that the reset leaves alone must not appear in the list at all.
    EXPECT_FALSE(std::any_of(changes.begin(), changes.end(), [](const auto& c) { return c.key == "Quality"; }));
}

TEST(Layout, ColumnsAndRowsPlaceByTheirSizeSpacingAndJustify) {
    SceneHarness h = SceneHarness::Empty();
    auto& root = GameObject::Create("Root");
    root.AddComponent<RectTransform>();
    auto at = [](GameObject& go) { return go.GetComponent<RectTransform>()->anchoredPosition; };

    auto top =
        U::Stack::Column(&root.transform(),
                         {.anchor = U::kTop, .offset = {10, -20}, .spacing = 10, .justify = U::Stack::Justify::Start});
    auto& a = top.Add(U::Create("A", &root.transform(), {100, 50}));
    top.Gap(30);
    auto& b = top.Add(U::Create("B", &root.transform(), {200, 100}), 7);
    // The column starts at the offset of -20, and half of A's height of 50 puts its centre at -45.
    EXPECT_EQ(at(a), glm::vec2(10, -45));
    // 50 + spacing 10 + gap 30, then half of B.
    EXPECT_EQ(at(b), glm::vec2(17, -160));
    // 50 + 10 + 30 + 100 = 190; the gap adds to the spacing and brings no second spacing with it.
    EXPECT_FLOAT_EQ(top.length(), 190);
    EXPECT_EQ(a.GetComponent<RectTransform>()->anchorMin, U::kTop);

    // Without a justify the row is centred, so each Add moves the items already placed.
    auto row = U::Stack::Row(&root.transform(), {.spacing = 20});
    auto& l = row.Add(U::Create("L", &root.transform(), {100, 40}));
    auto& m = row.Add(U::Create("M", &root.transform(), {100, 40}));
    auto& r = row.Add(U::Create("R", &root.transform(), {100, 40}));
    // Centred as a whole, also after each Add.
    EXPECT_EQ(at(l), glm::vec2(-120, 0));
    EXPECT_EQ(at(m), glm::vec2(0, 0));
    EXPECT_EQ(at(r), glm::vec2(120, 0));

    auto end = U::Stack::Column(&root.transform(), {.spacing = 0, .justify = U::Stack::Justify::End});
    auto& e1 = end.Add(U::Create("E1", &root.transform(), {10, 40}));
    auto& e2 = end.Add(U::Create("E2", &root.transform(), {10, 60}));
    // With End the column finishes at 0: E2 takes the lowest 60 and is centred at 30, and E1 sits
    // above it at 60 + 20 = 80.
    EXPECT_EQ(at(e1), glm::vec2(0, 80));
    EXPECT_EQ(at(e2), glm::vec2(0, 30));

    // The width of one item after the spacings between them are taken off: (760 - 20) / 2 = 370.
    // Three items have two spacings, so 700 loses 32.
    EXPECT_FLOAT_EQ(U::Stack::Share(760, 2, 20), 370);
    EXPECT_FLOAT_EQ(U::Stack::Share(700, 3, 16), (700 - 32) / 3.f);
}

}  // namespace
}  // namespace vx::test
