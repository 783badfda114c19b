/*
 * Maps a source's calls onto the voices of the shared pool. The clip started by Play is tracked
 * through `mainVoice`, which the audio system resets to -1 when that voice ends or is taken;
 * one-shots are found only by scanning the pool for voices owned by this source. Clocks and pause
 * flags live in the voices, so the queries here read them from there.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace vx {

void AudioSource::Play() {
    if (!clip) return;
    auto& sys = AudioSystem::Get();
    // A clip that is sounding makes way over one update while the new one comes in: no step between the two.
    bool crossfade = false;
    if (mainVoice >= 0) {
        // A paused or muted clip is inaudible, so it is stopped at once. Either way `mainVoice` is
        // -1 before the new voice is assigned.
        crossfade = !sys.voice(mainVoice).paused && !mute;
        if (crossfade)
            sys.FadeOutVoice(mainVoice);
        else
            sys.StopVoice(mainVoice);
    }
    mainVoice = sys.StartVoice(*this, clip, false, 1.f, crossfade);
}

void AudioSource::Pause() {
    auto& sys = AudioSystem::Get();
    for (int i = 0; i < Audio::kVoiceCount; ++i)
        if (sys.voice(i).owner == this) sys.PauseVoice(i);
}

void AudioSource::UnPause() {
    auto& sys = AudioSystem::Get();
    for (int i = 0; i < Audio::kVoiceCount; ++i)
        if (sys.voice(i).owner == this) sys.ResumeVoice(i);
}

void AudioSource::Stop() { AudioSystem::Get().ReleaseAll(*this); }

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    AudioSystem::Get().StartVoice(*this, oneShot, true, volumeScale);
    ++oneShotsStarted;
    lastOneShotClip = oneShot;
}

bool AudioSource::isPlaying() const {
    const auto& sys = AudioSystem::Get();
    // Only the voice's own pause flag counts here, so a sound frozen by AudioListener::pause still
    // reports as playing.
    for (int i = 0; i < Audio::kVoiceCount; ++i)
        if (sys.voice(i).owner == this && !sys.voice(i).paused) return true;
    return false;
}

bool AudioSource::isPaused() const { return mainVoice >= 0 && AudioSystem::Get().voice(mainVoice).paused; }

float AudioSource::time() const {
    return mainVoice >= 0 ? static_cast<float>(AudioSystem::Get().voice(mainVoice).time) : 0.f;
}

void AudioSource::SetTime(float seconds) {
    if (mainVoice >= 0) AudioSystem::Get().SetVoiceTime(mainVoice, seconds);
}

const AudioClip* AudioSource::playingClip() const {
    return mainVoice >= 0 ? AudioSystem::Get().voice(mainVoice).clip.get() : nullptr;
}

int AudioSource::oneShotsPlaying() const {
    const auto& sys = AudioSystem::Get();
    int n = 0;
    for (int i = 0; i < Audio::kVoiceCount; ++i)
        if (sys.voice(i).owner == this && sys.voice(i).oneShot) ++n;
    return n;
}

// Like any engine's source: play on activation when asked to, and fall silent when the object goes inactive.
void AudioSource::OnActiveChanged(bool active) {
    if (active) {
        if (playOnAwake && clip) Play();
    } else {
        Stop();
    }
}

void AudioSource::OnDetach() { Stop(); }

// Voices hold a plain pointer to their owner, so none may outlast the source.
AudioSource::~AudioSource() { AudioSystem::Get().ReleaseAll(*this); }

}  // namespace vx
