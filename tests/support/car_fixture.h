#pragma once
// A small race scene for the car's tests: a bare run controller, the track container, a main camera and one
// catalogue car built by the car builder. Registered under the fixture name and under "Touge" and "Rally",
// because the controllers read their map from the scene's name.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "run/CarControllerKeyboard.h"
#include "run/CarControllerMobile.h"
#include "run/GameManager.h"
#include "scenes/CarBuilder.h"
#include "services/LevelSettings.h"
#include "services/MapTraits.h"
#include "support/SceneHarness.h"

namespace vx::test {

struct CarSceneOptions {
    bool keyboard = false;
    std::string carName = "Sparrow";
    // Saved progress to write before the scene loads.
    std::function<void()> prefs;
};

class CarScene {
public:
    explicit CarScene(const std::string& scene = "CarFixture", CarSceneOptions o = {})
        : harness(SceneHarness::Empty({.frameTime = 0.02f, .seed = 1})) {
        Application::useKeyboard = o.keyboard;
        if (o.prefs) o.prefs();
        LevelSettings car;
        car.carName = o.carName;
        const auto build = [car](Scene&) {
            auto& gmObject = GameObject::Create("GameManager");
            auto& gm = gmObject.AddComponent<GameManager>();
            gm.turn360Score = 10;
            gm.ballScore = 5;
            gm.carsSO = {car};
            // As the race scene builder hands them: the traits of the map the scene is named after.
            gm.traits = MapTraits::ForScene(SceneManager::ActiveSceneName());
            auto& road = GameObject::Create("Road");
            road.tag = "MainRoad";
            gm.road = &road;
            auto& cam = GameObject::Create("Main Camera");
            cam.tag = "MainCamera";
            cam.AddComponent<Camera>();
            cam.transform().SetPosition({0, 7, 9});
            cam.transform().SetEulerAngles({25, 180, 0});
            CarBuilder::BuildCar(car, 0, nullptr);
        };
        for (const char* name : {"CarFixture", "Touge", "Rally"}) SceneManager::Register(name, build);
        harness.Load(scene);
        car_ = GameObject::Find(car.carName);
    }
    ~CarScene() { Application::useKeyboard = false; }

    SceneHarness harness;
    GameManager& gm() { return *GameManager::instance; }
    GameObject& car() { return *car_; }
    GameObject& road() { return *GameObject::FindWithTag("MainRoad"); }
    CarControllerMobile& touch() { return *car_->GetComponent<CarControllerMobile>(); }
    CarControllerKeyboard& keys() { return *car_->GetComponent<CarControllerKeyboard>(); }
    Transform& camera() { return Camera::main()->transform(); }
    void Step(int frames = 1) { harness.Step(frames); }
    // Starts the run the way the first tap does, as far as the car is concerned.
    void StartRun() { gm().isGameStarted = true; }

private:
    GameObject* car_ = nullptr;
};

}  // namespace vx::test
