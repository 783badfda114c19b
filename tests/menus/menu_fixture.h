#pragma once
// A menu screen run headless on an empty in-memory store: the real scene builders, with the analytics recorded,
// the connectivity probe answered at once (online or not) and every race scene replaced by a marker object named
// "<map>Race", so that a test taps the screen's widgets by name and follows the scene changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "menus/MainMenuController.h"
#include "platform/Analytics.h"
#include "services/GameData.h"
#include "services/Levels.h"
#include "services/Services.h"
#include "support/SceneHarness.h"
#include "support/finish_fixture.h"

namespace vx::test {

struct MenuOptions {
    bool online = false;
    float frameTime = 0.02f;
    uint32_t seed = 1;
};

class MenuRun {
public:
    MenuRun(std::string scene, std::function<void()> prefs, MenuOptions o = {})
        : harness(SceneHarness::Empty({.frameTime = o.frameTime, .seed = o.seed})) {
        Input::Reset();
        Analytics::SetBackend(std::make_unique<AnalyticsRecorder>(&analytics));
        const bool online = o.online;
        Services::hooks.checkConnectivity = [online](Behaviour&, std::function<void(bool)> done) {
            if (online) done(true);
        };
        // Every map races as a marker, so that no test pays for building a real race.
        for (Levels level : AllLevels())
            SceneManager::Register(std::string(LevelName(level)), [name = std::string(LevelName(level))](Scene&) {
                GameObject::Create(name + "Race");
            });
        if (prefs) prefs();
        harness.Load(scene);
        harness.Step();
    }
    explicit MenuRun(std::string scene = "MainMenu", MenuOptions o = {}) : MenuRun(std::move(scene), nullptr, o) {}

    MainMenuController& menu() { return *MainMenuController::instance; }
    bool Shown(std::string_view name) { return harness.TryFind(name) != nullptr; }
    Button& ButtonOf(std::string_view name) { return *harness.Find(name).GetComponent<Button>(); }
    std::string TextOf(std::string_view name) {
        auto* t = harness.Find(name).GetComponent<Text>();
        return t ? t->text() : std::string("<no text>");
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(analytics.begin(), analytics.end(), line));
    }

    std::vector<std::string> analytics;
    SceneHarness harness;
};

}  // namespace vx::test
