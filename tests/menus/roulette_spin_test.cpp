// The car roulette: what a spin costs, which cars it can give, the gift of the first spin, the wheel's motion onto
// the won rarity, and repeatable results from the seeded random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "e2e/ProgramRun.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "garage_fixture.h"
#include "menus/RouletteController.h"

namespace vx::test {
namespace {

// Spins the wheel on prepared saves and checks the coins, the won car and the wheel's movement.
// The result is settled inside CreateSpin, before the wheel has moved: the price, the car, its
// unlock and the roll keys can be read right after the call, and the animation only leads to the
// reveal. Most tests therefore never step through a spin. The first-start flag decides the kind of
// spin, 1 for the gift and 0 for a coin spin, so the tests that spin set it explicitly. The last
// test repeats a spin through the real program in a separate data directory.
RouletteController& Wheel() { return *RouletteController::instance; }

// Coins for far more spins than any test makes (150 spins cost 15000), with the first-start flag
// off so that even the first spin is an ordinary coin spin and not the epic gift.
void RichPlayer() {
    PlayerPrefs::SetInt(keys::kCoins, 1000000);
    PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
}

// Opens the roulette again (as after each reveal) and spins once; the car won.
int SpinOnce(MenuScene& m) {
    // The reload is needed for repeated spins: a wheel that is still turning ignores CreateSpin,
    // and loading the scene again gives a fresh, resting one. Saved coins and unlocks carry over.
    m.harness.Load("Roulette");
    m.harness.Step();
    Wheel().CreateSpin();
    // Already final here, with no frame stepped since the spin began.
    return Wheel().rollCarNum;
}

// The label nearest to the marker, and its distance from it, in canvas units.
std::pair<const Text*, float> UnderMarker() {
    const RouletteController& r = Wheel();
    const float marker = r.center->canvasRect().center().y;
    const Text* best = nullptr;
    // Starts larger than any real distance, so the first label always replaces it. With no labels
    // at all the result would be a null label at this distance, which the callers do not check
    // for.
    float distance = 1e9f;
    for (const Text* t : r.carTypes) {
        const float d = std::abs(t->GetComponent<RectTransform>()->canvasRect().center().y - marker);
        // The comma joins both assignments under the one condition. The strict comparison keeps
        // the earlier label when two are equally near.
        if (d < distance) distance = d, best = t;
    }
    return {best, distance};
}

TEST(RouletteSpin, ASpinCostsAHundredCoins) {
    struct Case {
        int coins;
        bool spins;
    };
    // 99 and 100 are the two sides of the price, and 100 has to be enough; 250 shows that exactly
    // 100 is taken and not the whole purse.
    for (const Case c : {Case{99, false}, Case{100, true}, Case{250, true}}) {
        MenuScene m("Roulette", {.prefs = [c] {
                        PlayerPrefs::SetInt(keys::kCoins, c.coins);
                        PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
                    }});
        EXPECT_EQ(Wheel().spinButton->interactable, c.spins) << c.coins;
        EXPECT_EQ(m.Shown("notEnoughCoinsText"), !c.spins) << c.coins;
        // Tapped in the case of 99 coins as well, where the press must change neither the coins
        // nor the roll count.
        m.harness.Tap("spinButton");
        EXPECT_EQ(Wheel().isSpin, c.spins) << c.coins;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), c.spins ? c.coins - 100 : c.coins) << c.coins;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kRollCount), c.spins ? 1 : 0);
        // A second press while the wheel turns pays nothing.
        Wheel().CreateSpin();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), c.spins ? c.coins - 100 : c.coins) << c.coins;
    }
}

TEST(RouletteSpin, TheFirstSpinIsTheGiftOfALockedEpicCar) {
    MenuScene m("Roulette", {.prefs = [] {
                    PlayerPrefs::SetInt(keys::kCoins, 100);
                    PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 1);
                    // The group counts are running totals, so epic cars have the indices from
                    // rareCount up to, but not including, epicCount. This unlocks the first of
                    // them.
                    Unlock(Data().groups.rareCount);  // one epic car is owned already
                }});
    m.harness.Tap("spinButton");
    const int car = Wheel().rollCarNum;
    // Strictly greater, because rareCount itself is the epic car owned already and the gift has to
    // pass over it.
    EXPECT_GT(car, Data().groups.rareCount);
    EXPECT_LT(car, Data().groups.epicCount);
    EXPECT_TRUE(Wheel().correctCar);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kRouletteType), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kRollCar), car);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kNew), 1);
    EXPECT_TRUE(Unlocked(car));
    // The gift uses up the flag, so the next spin is a paid draw from the common and rare cars.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kGameStartedFirstTime), 0);
    EXPECT_FLOAT_EQ(Wheel().targetPanelPosition, 15308);
    // HasKey and not a comparison with 0: a gift must leave these counters unwritten, and a
    // missing key would also read as 0.
    for (auto key : {keys::kCommonCarRollCount, keys::kRareCarRollCount, keys::kEpicCarRollCount})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST(RouletteSpin, AGiftThatFindsOnlyOwnedEpicsStillGivesOne) {
    MenuScene m("Roulette", {.prefs = [] {
                    PlayerPrefs::SetInt(keys::kCoins, 100);
                    PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 1);
                    // With the whole epic range owned, a search that insisted on a locked car
                    // could never finish.
                    for (int c = Data().groups.rareCount; c < Data().groups.epicCount; ++c) Unlock(c);
                }});
    m.harness.Tap("spinButton");
    // The first epic is allowed again here, unlike in the test above, since no epic is left to
    // prefer.
    EXPECT_GE(Wheel().rollCarNum, Data().groups.rareCount);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kRouletteType), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kNew), 0);
}

// The cars a coin spin may give: not the starter car, no epic, none of the watch-ad cars.
std::set<int> CoinSpinCars() {
    const CarGroups& g = Data().groups;
    std::set<int> allowed;
    // Starts at 1 to leave out the starter car and stops before the watch-ad cars, which close the
    // group. With a commonCount of 10 and 2 such cars, the loop would give 1 to 7.
    for (int c = 1; c < g.commonCount - g.adsCarCount[0]; ++c) allowed.insert(c);
    // The rare group begins where the common one ends, and its own watch-ad cars are cut off its
    // end in the same way.
    for (int c = g.commonCount; c < g.rareCount - g.adsCarCount[1]; ++c) allowed.insert(c);
    return allowed;
}

TEST(RouletteSpin, CoinSpinsGiveEachWinnableCarOnceThenNothingIsLeft) {
    MenuScene m("Roulette", {.prefs = RichPlayer});
    const std::set<int> allowed = CoinSpinCars();
    ASSERT_GT(static_cast<int>(allowed.size()), 0);
    // A precondition of the loop below: with more winnable cars than repeatCarNumber, repeats
    // could begin before each car had been won once.
    ASSERT_LE(static_cast<int>(allowed.size()), Data().groups.repeatCarNumber);
    std::set<int> won;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        const int car = SpinOnce(m);
        EXPECT_TRUE(allowed.count(car)) << "spin " << i << " gave car " << car;
        // insert reports false in second for a car that is in the set already.
        EXPECT_TRUE(won.insert(car).second) << "an owned car came up again: " << car;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kNew), 1);
        EXPECT_TRUE(Unlocked(car));
    }
    // Every winnable car is owned and repeats are not allowed yet: the wheel says so instead of offering a spin.
    m.harness.Load("Roulette");
    m.harness.Step();
    EXPECT_FALSE(m.Shown("spinButton"));
    EXPECT_TRUE(m.Shown("allUnlockedText"));
    EXPECT_EQ(Wheel().State(), "allUnlocked");
    const int coins = PlayerPrefs::GetInt(keys::kCoins);
    // Called directly, since the hidden button cannot be tapped; the controller itself has to
    // refuse the spin.
    Wheel().CreateSpin();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), coins);
}

TEST(RouletteSpin, AfterEnoughSpinsOwnedCarsComeAgainButNeverTheReservedOnes) {
    MenuScene m("Roulette", {.prefs = [] {
                    RichPlayer();
                    // One past the limit, so repeats are allowed from the first spin on. Without
                    // it a player who owns everything would meet the "allUnlocked" state.
                    PlayerPrefs::SetInt(keys::kRollCount, Data().groups.repeatCarNumber + 1);
                    for (int c = 0; c < CarCount(); ++c) Unlock(c);
                }});
    const std::set<int> allowed = CoinSpinCars();
    std::set<int> won;
    for (int i = 0; i < 150; ++i) {
        const int car = SpinOnce(m);
        ASSERT_TRUE(allowed.count(car)) << car;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kNew), 0) << "an owned car is no news";
        won.insert(car);
    }
    // A loose bound on the spread: the draws are random, so not every allowed car has to turn up
    // in 150 spins, but a draw stuck on a few cars fails.
    EXPECT_GT(won.size(), allowed.size() / 2);
    // The count began at repeatCarNumber + 1, and 150 spins make it repeatCarNumber + 151.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kRollCount), Data().groups.repeatCarNumber + 151);
    // Each coin spin adds to exactly one of the two counters, so together they account for all
    // 150.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCommonCarRollCount) + PlayerPrefs::GetInt(keys::kRareCarRollCount), 150);
}

TEST(RouletteSpin, ACommonCarComesUpAtTheCommonThreshold) {
    MenuScene m("Roulette", {.prefs = [] {
                    RichPlayer();
                    PlayerPrefs::SetInt(keys::kRollCount, Data().groups.repeatCarNumber + 1);
                }});
    RouletteController& r = Wheel();
    constexpr int kDraws = 4000;
    int common = 0;
    for (int i = 0; i < kDraws; ++i) {
        // Calls the draw alone, without a spin, so 4000 samples need no scene reloads.
        r.NonRepeatRoll();
        common += r.carType == 1;
        ASSERT_TRUE(r.carType == 1 || r.carType == 2);
    }
    // The share for a whole number from 0 to 100 where commonNum itself still counts as common. A
    // commonNum of 69 would give 70 / 101, about 0.693.
    const double expected = (Data().groups.commonNum + 1) / 101.0;
    // With 4000 draws the standard deviation is at most about 0.008, so the tolerance is roughly
    // three of them.
    EXPECT_NEAR(static_cast<double>(common) / kDraws, expected, 0.025);
}

TEST(RouletteSpin, TheWheelOpensOnThePreviousResult) {
    struct Case {
        int type;
        float position;
        const char* label;
    };
    // The three rarities lie one row of 189 apart. Types 0 and 7 name no rarity and open on the
    // rare row like type 2.
    for (const Case c : {Case{1, 378, "common"}, Case{2, 189, "rare"}, Case{3, 567, "epic"}, Case{0, 189, "rare"},
                         Case{7, 189, "rare"}}) {
        MenuScene m("Roulette", {.prefs = [c] { PlayerPrefs::SetInt(keys::kRouletteType, c.type); }});
        EXPECT_FLOAT_EQ(Wheel().panel->anchoredPosition.y, c.position) << c.type;
        const auto [label, distance] = UnderMarker();
        EXPECT_EQ(label->text(), Said(c.label)) << c.type;
        EXPECT_LT(distance, 1) << c.type;
    }
}

TEST(RouletteSpin, TheWheelSlowsOntoTheWonRarityAndOpensTheReveal) {
    MenuScene m("Roulette", {.prefs = RichPlayer});
    m.harness.Tap("spinButton");
    const int type = Wheel().carType;
    const std::string expected = Said(type == 1 ? "common" : type == 2 ? "rare" : "epic");
    // Taken once, before the loop, while the wheel's scene is still loaded.
    const float marker = Wheel().center->canvasRect().center().y;
    int frames = 0;
    std::string lastUnder;
    float lastDistance = 0;
    // The scene name is tested before each look at the wheel, because its controller goes away
    // with the scene. The frame limit ends the loop if the reveal never opens.
    while (m.harness.sceneName() == "Roulette" && frames < 1000) {
        // Around the marker the wheel never shows a gap: a label in the row above, at and below it.
        for (int row = -1; row <= 1; ++row) {
            bool filled = false;
            // Half a row is 94.5, so a label within 95 of each row's centre means that the rows
            // join without a hole.
            for (const Text* t : Wheel().carTypes)
                filled |=
                    std::abs(t->GetComponent<RectTransform>()->canvasRect().center().y - (marker + row * 189.f)) < 95;
            ASSERT_TRUE(filled) << "frame " << frames << " row " << row;
        }
        const auto [label, distance] = UnderMarker();
        // Copied as a string: the label it comes from may be destroyed by the scene change in the
        // next step.
        lastUnder = label->text();
        lastDistance = distance;
        m.harness.Step();
        ++frames;
    }
    EXPECT_EQ(m.harness.sceneName(), "RouletteNewCar");
    EXPECT_EQ(lastUnder, expected);
    // The last look is a frame before the arrival: the label was within the arrival distance (15) a frame later.
    EXPECT_LT(lastDistance, 20);
    // About seven seconds at 50 frames a second.
    EXPECT_GT(frames, 300);
    EXPECT_LT(frames, 400);
}

TEST(RouletteSpin, LeavingDuringTheSpinKeepsTheCarAndTheCost) {
    MenuScene m("Roulette", {.prefs = [] {
                    PlayerPrefs::SetInt(keys::kCoins, 300);
                    PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
                }});
    // An empty scene stands in where none is registered, so that leaving has somewhere to go.
    if (!SceneManager::Exists("MainMenu")) SceneManager::Register("MainMenu", [](Scene&) {});
    m.harness.Tap("spinButton");
    const int car = Wheel().rollCarNum;
    // Long before the wheel could arrive, which takes more than 300 frames.
    m.harness.Step(40);
    m.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(m.Shown("loadingPanel"));
    // The menu loads asynchronously over asyncFrames frames; the extra one lets the change take
    // effect.
    m.harness.Step(SceneManager::asyncFrames + 1);
    EXPECT_EQ(m.harness.sceneName(), "MainMenu");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 200);
    EXPECT_TRUE(Unlocked(car));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kRollCar), car);
}

TEST(RouletteSpin, TheSameSeedWinsTheSameCars) {
    auto results = [](uint32_t seed) {
        // A new scene and store for each call, so neither unlocks nor random state pass from one
        // run to the next.
        MenuScene m("Roulette", {.seed = seed, .prefs = RichPlayer});
        std::vector<int> cars;
        for (int i = 0; i < 6; ++i) cars.push_back(SpinOnce(m));
        return cars;
    };
    const auto first = results(11);
    EXPECT_EQ(results(11), first);
    // Six cars are compared as a sequence, so a single different one is enough.
    EXPECT_NE(results(12), first);
}

TEST(RouletteSpin, AHeadlessRunWithASeedRepeatsExactly) {
    auto run = [](int seed) {
        // A new directory for each run: spent coins or an unlock left by the previous one would
        // change the result.
        e2e::TempDir dir("roulette-seed");
        for (auto [key, value] : {std::pair{"Coins", "500"}, std::pair{"GameStartedFirstTime", "0"}})
            EXPECT_EQ(e2e::RunProgram({"prefs", "set", key, value, "--data-dir", dir.str()}).exitCode, 0);
        const auto script = dir.path / "spin.txt";
        // The temporary stream is closed at the end of this statement, so the script is completely
        // written before the program reads it.
        std::ofstream(script) << "3 tap spinButton\n";
        const auto r = e2e::RunProgram({"--headless", "--seed", std::to_string(seed), "--scene", "Roulette", "--frames",
                                        "60", "--script", script.string(), "--data-dir", dir.str()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.summary()["roulette"];
    };
    const nlohmann::json first = run(5);
    // Guards the comparison below: two runs that never started a spin would also be equal.
    ASSERT_EQ(first["state"], "spinning") << first.dump();
    EXPECT_EQ(run(5), first);
    std::set<int> cars;
    // Different seeds may win the same car by chance, so two distinct cars among four runs are
    // enough.
    for (int seed = 1; seed <= 4; ++seed) cars.insert(run(seed)["rollCar"].get<int>());
    EXPECT_GT(cars.size(), 1u) << "the result does not depend on the seed";
}

}  // namespace
}  // namespace vx::test
