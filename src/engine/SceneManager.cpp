/*
 * Keeps named scene builders and swaps the active scene for a newly built one. LoadScene and
 * LoadSceneAsync only note a request; ProcessPendingLoad picks it up at the end of a frame and
 * passes the name to LoadNow, which unloads, builds and calls the listeners. One request is held
 * at a time, and an immediate one takes precedence over a background one.
 */
#include "engine/SceneManager.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"

namespace vx {

namespace {
std::map<std::string, SceneManager::Builder, std::less<>>& Registry() {
    // Made on first use, so Register works even from the static initialisers of other source
    // files.
    static std::map<std::string, SceneManager::Builder, std::less<>> r;
    return r;
}
std::string pendingName;
bool pendingSync = false;
bool pendingAsync = false;
int asyncCountdown = 0;
AsyncOperation asyncOp;
}  // namespace

void SceneManager::Register(std::string name, Builder builder) { Registry()[std::move(name)] = std::move(builder); }

bool SceneManager::Exists(std::string_view name) { return Registry().find(name) != Registry().end(); }

std::vector<std::string> SceneManager::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Registry()) out.push_back(k);
    return out;
}

void SceneManager::ClearRegistry() { Registry().clear(); }

bool SceneManager::LoadScene(std::string_view name) {
    if (!Exists(name)) {
        Log::Error("no scene named '{}'; staying on '{}'", name, ActiveSceneName());
        return false;
    }
    pendingName = name;
    pendingSync = true;
    pendingAsync = false;
    return true;
}

const AsyncOperation& SceneManager::LoadSceneAsync(std::string_view name) {
    asyncOp = {};
    if (!Exists(name)) {
        Log::Error("no scene named '{}'; staying on '{}'", name, ActiveSceneName());
        asyncOp.failed = true;
        return asyncOp;
    }
    // An immediate load already waiting wins and this name is dropped; the operation is then
    // marked done when that load finishes.
    if (!pendingSync) {
        pendingName = name;
        pendingAsync = true;
        asyncCountdown = asyncFrames;
    }
    return asyncOp;
}

Scene& SceneManager::GetActiveScene() { return Scene::Active(); }
const std::string& SceneManager::ActiveSceneName() { return Scene::Active().name; }

bool SceneManager::LoadNow(std::string_view name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) return false;
    Builder builder = it->second;  // the registry may change while building
    for (auto& cb : onSceneUnloading) cb(Scene::Active().name);
    Scene::Active().UnloadAll();
    // What another process saved meanwhile (the prefs command) is what the new scene's components read.
    PlayerPrefs::PickUpOutsideChanges();
    Scene::SetActive(std::make_unique<Scene>(std::string(name)));
    Scene& scene = Scene::Active();
    for (auto& cb : onSceneBuilding) cb(scene.name);
    // The scope holds every new component back until the builder is through, so each Awake finds
    // the complete scene, and the onSceneLoaded listeners run after that.
    Scene::BeginBuild();
    builder(scene);
    Scene::EndBuild();
    for (auto& cb : onSceneLoaded) cb(scene.name);
    return true;
}

bool SceneManager::ProcessPendingLoad() {
    if (pendingAsync && !pendingSync) {
        if (--asyncCountdown > 0) {
            // With asyncFrames at 3 the first call reports 0.3 and the second 0.6; the third
            // brings the countdown to 0 and loads.
            asyncOp.progress = 0.9f * (1.f - static_cast<float>(asyncCountdown) / static_cast<float>(asyncFrames));
            return false;
        }
    }
    if (!pendingSync && !pendingAsync) return false;
    std::string name = std::move(pendingName);
    // Cleared before LoadNow, so that a load requested by a builder or listener is kept for the
    // next call.
    pendingSync = pendingAsync = false;
    const bool ok = LoadNow(name);
    if (!ok) Log::Error("scene '{}' is gone from the registry; staying on '{}'", name, ActiveSceneName());
    asyncOp.progress = 1;
    asyncOp.isDone = true;
    asyncOp.failed = !ok;
    return ok;
}

}  // namespace vx
