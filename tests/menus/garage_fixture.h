#pragma once
// The garage and roulette screens as the tests drive them: the real scenes on the headless engine, saved progress
// set before they load, the outside services replaced by tests' own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "menus/ScrollRectSelection.h"
#include "services/GameData.h"
#include "services/Localize.h"
#include "services/LocalizeBase.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"
#include "services/SoundManager.h"
#include "support/SceneHarness.h"

namespace vx::test {

struct MenuOptions {
    uint32_t seed = 1;
    // Saved progress written before the scene loads.
    std::function<void()> prefs;
    bool online = true;
};

// A menu scene with the connectivity probe answering at once, the fade and the rewarded video recorded.
class MenuScene {
public:
    struct Fade {
        std::string fadeTemplate, scene;
        float seconds;
    };

    MenuScene(const std::string& scene, MenuOptions o = {})
        : harness(SceneHarness::Empty({.frameTime = 0.02f, .seed = o.seed})) {
        Log::SetQuiet(true);
        const bool online = o.online;
        Services::hooks.checkConnectivity = [online](Behaviour&, std::function<void(bool)> done) { done(online); };
        Services::hooks.fadeToScene = [this](const std::string& t, const std::string& s, float secs) {
            fades.push_back({t, s, secs});
        };
        Services::hooks.showRewardedVideo = [this](std::function<void()> watched) {
            ++videosShown;
            pendingVideo = std::move(watched);
        };
        if (o.prefs) o.prefs();
        harness.Load(scene);
        harness.Step();
    }

    // The video shown last is watched to the end.
    void FinishVideo() {
        auto watched = std::move(pendingVideo);
        pendingVideo = nullptr;
        if (watched) watched();
    }

    int buttonSounds() const {
        return SoundManager::instance && SoundManager::instance->buttonSource
                   ? SoundManager::instance->buttonSource->oneShotCount()
                   : 0;
    }
    bool Shown(const char* name) { return harness.TryFind(name) != nullptr; }

    SceneHarness harness;
    std::vector<Fade> fades;
    int videosShown = 0;
    std::function<void()> pendingVideo;
};

inline const GameData& Data() { return GameData::LoadDefault(); }
inline int CarCount() { return static_cast<int>(Data().cars.size()); }
inline void Unlock(int carIndex) { PlayerPrefs::SetInt(keys::CarUnlock(Data().cars[carIndex].carName), 1); }
inline bool Unlocked(int carIndex) { return PlayerPrefs::GetInt(keys::CarUnlock(Data().cars[carIndex].carName)) == 1; }
// The first car of the catalogue that is marked for the watch-ad unlock.
inline int FirstAdsCar() {
    for (int i = 0; i < CarCount(); ++i)
        if (Data().cars[i].adsPurchase) return i;
    return -1;
}

// A key's text in the language the tests run in.
inline std::string Said(std::string_view key) { return std::string(LocalizeBase::GetLocalizedString(key)); }

inline ScrollRectSelection& Garage() { return *ScrollRectSelection::instance; }
inline float StripX() { return Garage().panel->anchoredPosition.x; }
// Steps until the strip rests on the entry with its buttons refreshed.
inline bool Arrive(MenuScene& m, int entry, int maxFrames = 800) {
    return m.harness.StepUntil(
        [entry] { return StripX() == -entry * ScrollRectSelection::kEntrySpacing && Garage().isDragging; }, maxFrames);
}

}  // namespace vx::test
