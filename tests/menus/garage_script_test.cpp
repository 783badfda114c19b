// Scripts drive the garage and the roulette: the drag command, and the summary's garage and roulette fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "app/RunReport.h"
#include "garage_fixture.h"
#include "menus/RouletteController.h"

namespace vx::test {
namespace {

TEST(GarageScript, DragNeedsANameAndAFiniteDistance) {
    struct Case {
        const char* line;
        const char* error;  // empty: parses
        const char* name;
        float dx;
    };
    // The last word is the distance and everything before it is the name, trimmed at the ends but
    // with inner spaces kept: "my strip 30" gives "my strip" and 30. A lone "-600" cannot serve as
    // both, and "nan" is refused because the distance must be finite.
    const Case cases[] = {
        {"5 drag carousel -600", "", "carousel", -600},
        {"5 drag  carousel   250.5 ", "", "carousel", 250.5f},
        {"5 drag my strip 30", "", "my strip", 30},
        {"5 drag carousel", "drag needs an object name and a distance", "", 0},
        {"5 drag -600", "drag needs an object name and a distance", "", 0},
        {"5 drag carousel far", "drag needs an object name and a distance", "", 0},
        {"5 drag carousel nan", "drag needs an object name and a distance", "", 0},
    };
    for (const Case& c : cases) {
        InputScript s;
        const auto err = InputScript::Parse(c.line, s);
        // An empty error text marks a line that must parse. For the others the message must also
        // name the line, which is 1 because each script has a single line.
        if (*c.error) {
            ASSERT_TRUE(err.has_value()) << c.line;
            EXPECT_NE(err->find(c.error), std::string::npos) << *err;
            EXPECT_NE(err->find("line 1"), std::string::npos) << *err;
            continue;
        }
        ASSERT_FALSE(err.has_value()) << c.line << ": " << *err;
        ASSERT_EQ(s.commands().size(), 1u);
        EXPECT_EQ(s.commands()[0].kind, InputScript::Command::Kind::Drag);
        EXPECT_EQ(s.commands()[0].name, c.name);
        // No parsing case expects 0, so a missing distance fails here too.
        EXPECT_FLOAT_EQ(s.commands()[0].value.value_or(0), c.dx);
    }
}

TEST(GarageScript, AScriptedDragMovesTheCarouselAndTheSummaryShowsTheCentredEntry) {
    MenuScene m("Cars", {.prefs = [] { PlayerPrefs::SetInt(keys::kCurrentCar, 2); }});
    InputScript script;
    ASSERT_FALSE(InputScript::Parse("3 drag carousel -2300\n", script));
    // The command is due at frame 3, so the loop runs one frame before it, the frame itself and
    // one after. RunDue comes before Step, so the frame's step already sees the drag.
    for (uint64_t f = 2; f < 5; ++f) {
        script.RunDue(f);
        m.harness.Step();
    }
    // The strip springs back: a drag never changes the selected car.
    ASSERT_TRUE(Arrive(m, 2));
    const nlohmann::json s = RunReport::Summary();
    ASSERT_TRUE(s.contains("garage")) << s.dump();
    EXPECT_EQ(s["garage"]["centred"], 2);
    EXPECT_EQ(s["garage"]["selected"], 2);
    EXPECT_EQ(s["garage"]["centredName"], Data().cars[2].carName);
    // Car 2 is the saved current car but was never unlocked, so being selected does not imply
    // being unlocked.
    EXPECT_EQ(s["garage"]["centredUnlocked"], false);
    EXPECT_EQ(s["garage"]["moving"], false);
}

TEST(GarageScript, TheSummaryHoldsTheRoulettesStateAndLastResult) {
    MenuScene m("Roulette", {.prefs = [] {
                    PlayerPrefs::SetInt(keys::kCoins, 150);
                    PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
                }});
    EXPECT_EQ(RunReport::Summary()["roulette"]["state"], "ready");
    m.harness.Tap("spinButton");
    // This copy is kept because the last check needs the rolled car after the roulette scene has
    // been replaced.
    const nlohmann::json s = RunReport::Summary()["roulette"];
    EXPECT_EQ(s["state"], "spinning");
    // One spin costs 100 coins, taken as soon as it starts: 150 - 100 = 50.
    EXPECT_EQ(s["coins"], 50);
    // The result is already settled while the wheel spins, and the reveal scene must show that
    // same car.
    EXPECT_EQ(s["rollCar"], RouletteController::instance->rollCarNum);
    EXPECT_EQ(s["rollCarName"], Data().cars[RouletteController::instance->rollCarNum].carName);
    EXPECT_EQ(s["new"], true);
    ASSERT_TRUE(m.harness.StepUntil([&] { return m.harness.sceneName() == "RouletteNewCar"; }, 600));
    m.harness.Step();
    EXPECT_EQ(RunReport::Summary()["reveal"]["car"], s["rollCar"]);
}

}  // namespace
}  // namespace vx::test
