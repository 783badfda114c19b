/*
 * Drives the engine for one test: construction starts it headless, and destruction stops it. Input
 * goes through the engine's static Input and EventSystem, while frames run only through Step,
 * directly or from Tap and Key. A failed scene load, tap, press, release or Find ends the whole
 * process through Fail.
 */
#include "support/SceneHarness.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "scenes/EngineSetup.h"

namespace vx {

namespace {
[[noreturn]] void Fail(const char* what, std::string_view name) {
    // The length is passed explicitly because a string_view need not end in a null character.
    std::fprintf(stderr, "SceneHarness: %s '%.*s' in scene '%s'\n", what, static_cast<int>(name.size()), name.data(),
                 SceneManager::ActiveSceneName().c_str());
    std::abort();
}
}  // namespace

// The unnamed bool only selects this overload, which starts the engine but loads no scene.
SceneHarness::SceneHarness(HarnessOptions o, bool) : options(std::move(o)) {
    EngineOptions e;
    e.headless = true;
    e.frameTime = options.frameTime;
    e.seed = options.seed;
    e.dataDir = options.dataDir;
    EngineSetup::Start(e);
}

SceneHarness::SceneHarness(std::string_view scene, HarnessOptions o) : SceneHarness(std::move(o), true) { Load(scene); }

// Returning a temporary builds the harness directly in the caller's object, which a non-copyable
// class needs.
SceneHarness SceneHarness::Empty(HarnessOptions o) { return SceneHarness(std::move(o), true); }

SceneHarness::~SceneHarness() {
    if (owner) EngineSetup::Stop();
}

void SceneHarness::Load(std::string_view scene) {
    if (!SceneManager::LoadNow(scene)) Fail("no scene named", scene);
}

void SceneHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Frame();
}

// Runs one frame after the tap; Down and Up leave stepping to the test.
void SceneHarness::Tap(std::string_view name) {
    if (!EventSystem::Tap(name)) Fail("cannot tap", name);
    Step();
}
void SceneHarness::Down(std::string_view name) {
    if (!EventSystem::Down(name)) Fail("cannot press", name);
}
void SceneHarness::Up(std::string_view name) {
    if (!EventSystem::Up(name)) Fail("cannot release", name);
}

void SceneHarness::Key(KeyCode key) {
    Input::SetKey(key, true);
    Step();
    // Released after the frame, so game code can first see the key up on the next Step.
    Input::SetKey(key, false);
}

void SceneHarness::Axis(std::optional<float> value) { Input::SetAxisOverride(value); }

void SceneHarness::PauseApp(bool paused) { Engine::SendApplicationPause(paused); }

GameObject* SceneHarness::TryFind(std::string_view name) { return GameObject::Find(name); }

GameObject& SceneHarness::Find(std::string_view name) {
    if (GameObject* g = TryFind(name)) return *g;
    Fail("no active object named", name);
}

const std::string& SceneHarness::sceneName() const { return SceneManager::ActiveSceneName(); }

}  // namespace vx
