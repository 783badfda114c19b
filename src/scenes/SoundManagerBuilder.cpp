#include "scenes/SoundManagerBuilder.h"

#include <cctype>
#include <string>

#include "engine/GameObject.h"
#include "services/SoundManager.h"

namespace vx {

AudioClipPtr LoadSound(std::string_view name) {
    std::string path = "sounds/";
    if (name.starts_with("Tune/")) {
        path += "tune_";
        for (char c : name.substr(5)) path += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
        path += name;
    }
    return AudioClip::Load(path);
}

namespace {
AudioSource& Source(GameObject& go, float volume) {
    auto& s = go.AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.volume = volume;
    return s;
}
}  // namespace

SoundManager& BuildSoundManager() {
    GameObject& go = GameObject::Create("SoundManager");
    // The mix: music is set to 0.1 by the manager itself; the engine sits under the effects so pick-ups and
    // interface clicks stay clear over it.
    AudioSource& crash = Source(go, 0.8f);
    AudioSource& music = Source(go, SoundManager::kMusicVolume);
    AudioSource& buttons = Source(go, 0.7f);
    AudioSource& engine = Source(go, 0.2f);

    auto& sm = go.AddComponent<SoundManager>();
    sm.crashSound = &crash;
    sm.carSound = &music;
    sm.buttonSource = &buttons;
    sm.carEngine = &engine;
    sm.crashClip = LoadSound("crash");
    // Indexed by EngineType: L4, L6, V8.
    sm.carEngineClips = {LoadSound("engine_l4_accel"), LoadSound("engine_l6_accel"), LoadSound("engine_v8_accel")};
    sm.carEngineLoop = {LoadSound("engine_l4_loop"), LoadSound("engine_l6_loop"), LoadSound("engine_v8_loop")};
    sm.exhaust = {LoadSound("exhaust1"), LoadSound("exhaust2"), LoadSound("exhaust3"), LoadSound("exhaust4")};
    sm.gooseCackles = {LoadSound("goose1"), LoadSound("goose2"), LoadSound("goose3")};
    return sm;
}

}  // namespace vx
