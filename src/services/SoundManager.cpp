/*
 * Drives four audio sources from one surviving instance; a source that is not set is skipped.
 * Engine sound follows an order: SetEngineType puts the acceleration clip on the source and
 * remembers the matching loop, CarAccelerateSound starts it, SetAccelerationPitch fits it to the
 * gear, and AccelerationLoop swaps in the loop and records the pitch and volume that EngineLife
 * then varies. CarAccelerateSound plays whatever clip the source holds, so after a top-gear loop
 * SetEngineType has to run again first.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "services/Menus.h"
#include "services/SavedProgressKeys.h"

namespace vx {

namespace {
constexpr std::string_view kMuteKey = keys::kMute;

// A random element, or null for an empty list (bad scene data stays silent instead of failing).
const AudioClipPtr* Pick(const std::vector<AudioClipPtr>& clips) {
    if (clips.empty()) return nullptr;
    // Points into the list itself, so the result is good only until the list changes; both callers
    // use it at once.
    return &clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
}
}  // namespace

void SoundManager::Awake() {
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    ApplySavedMute();
}

void SoundManager::OnEnable() {
    if (carSound) carSound->volume = kMusicVolume;
}

void SoundManager::OnDestroy() {
    // A destroyed duplicate also comes through here and must not clear the survivor's pointer.
    if (instance == this) instance = nullptr;
}

std::array<AudioSource*, 4> SoundManager::Sources() const { return {crashSound, carSound, buttonSource, carEngine}; }

void SoundManager::ApplySavedMute() {
    if (!PlayerPrefs::HasKey(kMuteKey)) {
        isMute = false;
        PlayerPrefs::SetDefault(kMuteKey, 0);
        return;
    }
    // Any saved value but 1 counts as sound on and leaves the sources' own mute flags untouched.
    isMute = PlayerPrefs::GetInt(kMuteKey) == 1;
    if (isMute)
        for (AudioSource* s : Sources())
            if (s) s->mute = true;
}

void SoundManager::Mute() {
    // Each source flips on its own, as the settings button has always done.
    for (AudioSource* s : Sources())
        if (s) s->mute = !s->mute;
    isMute = !isMute;
    PlayerPrefs::SetInt(kMuteKey, isMute ? 1 : 0);
}

void SoundManager::PlayButtonSound(const AudioClipPtr& clip) {
    if (buttonSource) buttonSource->PlayOneShot(clip);
}

void SoundManager::PlayExhaustSound(const AudioClipPtr& clip) {
    if (crashSound) crashSound->PlayOneShot(clip);
}

void SoundManager::PlayExhaustSound() {
    if (const AudioClipPtr* clip = Pick(exhaust)) PlayExhaustSound(*clip);
}

void SoundManager::PlayGooseCackle() {
    if (const AudioClipPtr* clip = Pick(gooseCackles); clip && crashSound) crashSound->PlayOneShot(*clip);
}

void SoundManager::PlayCarSound(const AudioClipPtr& clip) {
    if (carSound) {
        carSound->clip = clip;
        carSound->Play();
    }
    isLevelSound = true;
}

void SoundManager::MenuSound(const AudioClipPtr& clip, Menus menu) {
    if (carSound) {
        carSound->clip = clip;
        carSound->Play();
    }
    if (menu == Menus::MainMenu) {
        isLevelSound = false;
        isMainMenuSound = true;
    }
}

void SoundManager::StopCarSound() {
    isLevelSound = false;
    isMainMenuSound = false;
    if (carSound) carSound->Stop();
}

void SoundManager::PauseCarSound() {
    if (carSound) carSound->Pause();
}

void SoundManager::ResumeCarSound() {
    if (carSound) carSound->UnPause();
}

void SoundManager::SetEngineType(EngineType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index > static_cast<int>(EngineType::V8)) return;
    // Both lists are checked before either clip is set, so the acceleration sound and the loop
    // stay a pair of one type.
    if (index >= static_cast<int>(carEngineClips.size()) || index >= static_cast<int>(carEngineLoop.size())) {
        Log::Warn("sound: no engine clips for engine type {}; the engine keeps its sound", index);
        return;
    }
    if (carEngine) carEngine->clip = carEngineClips[index];
    currentCarEngineLoop = carEngineLoop[index];
}

void SoundManager::CarAccelerateSound() {
    if (!carEngine) return;
    // EngineLife has been moving the volume in top gear, so the recorded one is put back before
    // the next acceleration.
    if (topGear) carEngine->volume = topGearVolume;
    topGear = false;
    carEngine->loop = true;
    carEngine->Play();
}

// The pitch makes one pass of the acceleration clip last about as long as the current gear: clip length over
// the gear's duration. Evaluated step by step in single precision, in this order.
void SoundManager::SetAccelerationPitch(float maxSpeed, float carSpeed, float acceleration, float increase) {
    if (!carEngine || !carEngine->clip) return;
    const float length = carEngine->clip->length();
    // With maxSpeed 1.1, carSpeed 0.5, acceleration 0.0006 and frames of 0.02 s, the gear lasts
    // 0.6 / 6 / 0.0006 * 0.02 = 3.33 s; a 5 s clip then gets pitch 1.5 plus increase.
    float gearTime = maxSpeed - carSpeed;
    gearTime = gearTime / 6.f;
    gearTime = gearTime / acceleration;
    gearTime = gearTime * Time::deltaTime;
    float pitch = length / gearTime;
    pitch = pitch + increase;
    carEngine->pitch = pitch;
}

void SoundManager::AccelerationLoop() {
    if (!carEngine) return;
    carEngine->clip = currentCarEngineLoop;
    carEngine->Play();
    // Recorded only on entering top gear; on a repeated call the volume may already carry
    // EngineLife's variation.
    if (!topGear) topGearVolume = carEngine->volume;
    topGear = true;
    topGearPitch = carEngine->pitch;
    lifeTime = 0;
    load = 0;
}

void SoundManager::EngineLife(float heading, float dt) {
    if (!topGear || !carEngine || dt <= 0) return;
    lifeTime += dt;
    // The load follows the steering with a quarter-second lag, as the revs follow the throttle.
    const float steering = std::clamp(std::abs(heading) / 0.2f, 0.f, 1.f);
    // The exponential makes the lag independent of frame rate: 0.25 s closes about 63 percent of
    // the gap, in one step or many.
    load += (steering - load) * (1 - std::exp(-dt / 0.25f));
    const float t = lifeTime * 2 * std::numbers::pi_v<float>;
    const float wobble = 0.006f * std::sin(0.9f * t) + 0.003f * std::sin(2.3f * t + 1);
    // The wobble stays within 0.009 and a full load takes off 0.014, so the shift runs from -0.023
    // to 0.009 and the clamp matters only if these factors grow.
    const float shift = std::clamp(wobble - 0.014f * load, -kLifePitchRange, kLifePitchRange);
    // Both values are computed from the recorded base, not from the last frame, so the variation
    // never accumulates.
    carEngine->pitch = topGearPitch * (1 + shift);
    carEngine->volume = topGearVolume * (1 + 0.12f * load + 0.04f * std::sin(0.6f * t));
}

void SoundManager::PauseEngineSound() {
    if (carEngine) carEngine->Pause();
}

void SoundManager::ResumeEngineSound() {
    if (carEngine) carEngine->UnPause();
}

void SoundManager::StopEngineSound() {
    if (!carEngine) return;
    carEngine->Stop();
    if (topGear) carEngine->volume = topGearVolume;
    topGear = false;
}

void SoundManager::PlayCrashSound() {
    if (!crashSound) return;
    crashSound->clip = crashClip;
    crashSound->loop = false;
    crashSound->Play();
}

}  // namespace vx
