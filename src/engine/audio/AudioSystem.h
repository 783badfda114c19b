#pragma once
// Private to the audio subsystem: the voice pool and the state behind Audio and AudioSource.
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace vx {

class AudioSource;

class AudioSystem {
public:
    struct Voice {
        AudioSource* owner = nullptr;  // null while free
        AudioClipPtr clip;             // keeps the clip alive while it sounds
        bool oneShot = false;
        bool paused = false;
        float volumeScale = 1.f;
        double time = 0;
        uint64_t serial = 0;  // start order, to steal the oldest one-shot when the pool is full
        float appliedGain = -1.f, appliedPitch = -1.f;
        bool appliedLoop = false;
        // A main clip that Play replaced: its gain goes to 0 at the next update and it ends after it, so the
        // new clip fades in over the old one instead of starting with a step.
        bool fadingOut = false;
    };

    static AudioSystem& Get();

    bool Open(AudioMode mode, const std::filesystem::path& wavPath);
    // Opens the output on a worker thread, so that the window and the first scene need not wait for the device;
    // the first use of the output takes it (waiting for it if it is still opening).
    void OpenInBackground(AudioMode mode, const std::filesystem::path& wavPath);
    void Close();
    // The open output, or null; takes the one opened in the background first.
    AudioBackend* Out() {
        if (opening.valid()) Settle();
        return backend.get();
    }
    void Update(double seconds);

    // With fadeIn the voice starts silent and takes its gain at the next update (the output ramps gain changes).
    int StartVoice(AudioSource& owner, const AudioClipPtr& clip, bool oneShot, float volumeScale, bool fadeIn = false);
    void StopVoice(int index);
    // Lets a sounding voice fade out over the next update, then frees it.
    void FadeOutVoice(int index);
    void PauseVoice(int index);
    void ResumeVoice(int index);
    void SetVoiceTime(int index, float seconds);
    void ReleaseAll(AudioSource& owner);
    Voice& voice(int index) { return voices[index]; }
    const Voice& voice(int index) const { return voices[index]; }
    int InUse() const;

    // Every live clip is known, so that opening an output uploads them all at once and closing it frees them.
    void Register(AudioClip& clip);
    void Forget(AudioClip& clip);
    // Gives the clip a device buffer if an output is open and it has none yet (decoding its file again when its
    // samples were released).
    void Prepare(AudioClip& clip);
    // Frees the samples of a clip loaded from a file once the device holds them, or at once when there is no
    // output and none opening: nothing reads them again.
    void ReleaseSamples(AudioClip& clip);

    AudioMode mode = AudioMode::Null;
    std::unique_ptr<AudioBackend> backend;

private:
    void Settle();
    void Adopt(std::unique_ptr<AudioBackend> opened);
    void ApplyParameters(int index, bool force);
    int FindFreeVoice();

    std::array<Voice, Audio::kVoiceCount> voices;
    std::vector<AudioClip*> clips;  // every live clip
    uint64_t nextSerial = 1;
    bool listenerPaused = false;
    float listenerGain = -1.f;
    bool warnedFull = false;
    std::future<std::unique_ptr<AudioBackend>> opening;
};

}  // namespace vx
