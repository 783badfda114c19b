#pragma once
#include <array>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "services/EngineType.h"

namespace vx {

// The menu screens (services/Menus.h); only MainMenu matters here.
enum class Menus;

// The one long-lived audio component: music, the engine, effects and interface one-shots. It survives scene
// loads; a later copy (every scene brings one) destroys itself at once. Everything else plays its sounds
// through `instance`. The sources, clips and arrays are set by the scene builder.
class SoundManager : public Behaviour {
public:
    static inline SoundManager* instance = nullptr;

    AudioSource* crashSound = nullptr;    // crash clip, exhaust one-shots, goose calls
    AudioSource* carSound = nullptr;      // music: the main-menu tune or the map's tune
    AudioSource* buttonSource = nullptr;  // interface and effect one-shots
    AudioSource* carEngine = nullptr;     // the engine

    AudioClipPtr crashClip;
    std::vector<AudioClipPtr> carEngineClips;  // acceleration sound, indexed by EngineType
    std::vector<AudioClipPtr> carEngineLoop;   // steady top-gear sound, indexed by EngineType
    AudioClipPtr currentCarEngineLoop;
    std::vector<AudioClipPtr> exhaust;
    std::vector<AudioClipPtr> gooseCackles;

    bool isLevelSound = false;     // a map's tune is playing on carSound
    bool isMainMenuSound = false;  // the main-menu tune is playing on carSound
    bool isMute = false;

    static constexpr float kMusicVolume = 0.1f;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Mute();
    bool IsMute() const { return isMute; }

    void PlayButtonSound(const AudioClipPtr& clip);
    void PlayExhaustSound(const AudioClipPtr& clip);
    void PlayExhaustSound();
    void PlayGooseCackle();

    void PlayCarSound(const AudioClipPtr& clip);
    void MenuSound(const AudioClipPtr& clip, Menus menu);
    void StopCarSound();
    void PauseCarSound();
    void ResumeCarSound();
    bool IsLevelSound() const { return isLevelSound; }
    bool IsMainMenuSound() const { return isMainMenuSound; }

    void SetEngineType(EngineType type);
    void CarAccelerateSound();
    void SetAccelerationPitch(float maxSpeed, float carSpeed, float acceleration, float increase);
    void AccelerationLoop();
    void PauseEngineSound();
    void ResumeEngineSound();
    void StopEngineSound();
    void PlayCrashSound();
    // Each frame of a run: the steady top-gear loop keeps the pitch of the last shift only on average. The car's
    // steering (heading, -0.2..0.2) loads the engine, a little lower and louder in a turn, and a slow wobble of
    // under one percent keeps it from droning; nothing before top gear.
    void EngineLife(float heading, float dt);
    // How far the live pitch may stray from the last shift's: under 2.5 percent either way.
    static constexpr float kLifePitchRange = 0.025f;

private:
    bool topGear = false;
    float topGearPitch = 1, topGearVolume = 1;
    float lifeTime = 0, load = 0;

    void ApplySavedMute();
    // The four sources, for what applies to all of them.
    std::array<AudioSource*, 4> Sources() const;
};

}  // namespace vx
