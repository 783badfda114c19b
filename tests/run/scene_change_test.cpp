// A scene change that cannot happen (no such scene: a car whose maps are missing, a menu not in this build) leaves
// the player on a usable screen: the time scale as it was, no loading cover over it, the same scene.
#include <gtest/gtest.h>

#include <functional>

#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "support/run_fixture.h"

namespace vx::test {
namespace {

TEST(SceneChange, AChangeThatCannotHappenLeavesThePausedRunAsItWas) {
    const struct {
        const char* what;
        std::function<void(GameManager&)> leave;
    } cases[] = {
        {"restart", [](GameManager& gm) { gm.RestartLevel(); }},
        {"random car", [](GameManager& gm) { gm.RandomLevel(); }},
        {"garage", [](GameManager& gm) { gm.CarsLevel(); }},
        {"settings", [](GameManager& gm) { gm.SettingsLevel(); }},
        {"roulette", [](GameManager& gm) { gm.RouletteScene(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BareRun run("Bridge", [] {
            const auto& cars = GameData::LoadDefault().cars;
            for (int i : {0, 1, 2}) PlayerPrefs::SetInt("Car Unlock" + cars[i].carName, 1);
        });
        run.gm().Pause();
        // Nothing to go to from here on.
        SceneManager::ClearRegistry();
        c.leave(run.gm());
        run.harness.Step(10);
        EXPECT_EQ(Time::timeScale, 0.f) << "the run must stay paused behind its panel";
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Bridge");
        ASSERT_TRUE(run.gm().pausePanel);
        EXPECT_TRUE(run.gm().pausePanel->activeSelf());
        if (run.gm().loadingPanel) {
            EXPECT_FALSE(run.gm().loadingPanel->activeSelf()) << "no cover over the screen";
        }
        // The screen still works: resuming runs the game again.
        run.gm().Resume();
        EXPECT_EQ(Time::timeScale, 1.f);
    }
}

TEST(SceneChange, TheEngineRefusesAnUnknownSceneWithoutChangingAnything) {
    BareRun run("Bridge");
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    const AsyncOperation& op = SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(op.failed);
    run.harness.Step(5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Bridge");
    EXPECT_NE(GameManager::instance, nullptr);
}

}  // namespace
}  // namespace vx::test
