#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace vx {

// Plays clips on its object. The fields are read every frame, so changing pitch, volume, mute or loop takes
// effect on what is already playing. All state lives here, so it is the same with or without a sound device:
// tests ask isPlaying() and time() and get the answer a player would hear.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    float pitch = 1.f;   // playback rate: 2 is an octave up and twice as fast
    float volume = 1.f;  // 0..1
    bool mute = false;
    // Plays `clip` when the object becomes active.
    bool playOnAwake = true;

    // Plays `clip` from the start (also when it was paused or already playing). The clip that Play started
    // keeps sounding until the next Play or Stop, even when `clip` is changed meanwhile. Without a clip it
    // does nothing.
    void Play();
    // Freezes this source's sounds, one-shots included, where they are.
    void Pause();
    // Continues what Pause froze.
    void UnPause();
    // Ends everything this source plays, one-shots included.
    void Stop();
    // Plays a clip once over whatever the source plays, at this source's pitch and volume times
    // `volumeScale`. Several one-shots can overlap. A null clip does nothing.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.f);

    // Something of this source is sounding: the clip Play started, or a one-shot (paused sounds do not
    // count).
    bool isPlaying() const;
    // The clip Play started is paused.
    bool isPaused() const;
    // Seconds into the clip Play started; 0 when it is stopped.
    float time() const;
    void SetTime(float seconds);

    // The clip Play started, while it sounds or is paused; null otherwise.
    const AudioClip* playingClip() const;
    // One-shots sounding now.
    int oneShotsPlaying() const;
    // One-shots started since this source was created, and the last one: lets tests see short sounds that
    // have already ended.
    int oneShotCount() const { return oneShotsStarted; }
    const AudioClip* lastOneShot() const { return lastOneShotClip.get(); }

    ~AudioSource() override;

    void OnActiveChanged(bool active) override;
    void OnDetach() override;

private:
    friend class AudioSystem;
    int mainVoice = -1;
    int oneShotsStarted = 0;
    AudioClipPtr lastOneShotClip;
    bool paused = false;
};

}  // namespace vx
