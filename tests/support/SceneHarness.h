#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Input.h"

namespace vx {

class GameObject;

struct HarnessOptions {
    float frameTime = 0.02f;
    uint32_t seed = 1;
    std::optional<std::filesystem::path> dataDir;  // none: an in-memory store, empty at start
    // Values stored before the scene loads (saved progress a test starts from).
    bool keepStore = false;
};

// Runs a real scene headless with an exact frame time, for tests and benchmarks: tap widgets by name, hold the
// touch areas, step frames, then look at fields, saved progress and sounds.
class SceneHarness {
public:
    explicit SceneHarness(std::string_view scene, HarnessOptions options = {});
    ~SceneHarness();
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    // Starts the engine without loading a scene: set saved progress first, then Load().
    static SceneHarness Empty(HarnessOptions options = {});
    void Load(std::string_view scene);

    void Step(int frames = 1);
    // Steps until the predicate holds or maxFrames pass; returns whether it held.
    template <class F>
    bool StepUntil(F&& predicate, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (predicate()) return true;
            Step();
        }
        return predicate();
    }
    // Pointer on the active widget with this name (press and release at its centre). Aborts the test when missing.
    void Tap(std::string_view name);
    void Down(std::string_view name);
    void Up(std::string_view name);
    // Presses a key for one frame.
    void Key(KeyCode key);
    void Axis(std::optional<float> value);
    void PauseApp(bool paused);

    GameObject& Find(std::string_view name);
    GameObject* TryFind(std::string_view name);
    const std::string& sceneName() const;

private:
    SceneHarness(HarnessOptions options, bool);
    HarnessOptions options;
    bool owner = true;
};

}  // namespace vx
