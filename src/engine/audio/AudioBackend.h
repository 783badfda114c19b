#pragma once
// Private to the audio subsystem: what the voice pool asks of an output. The OpenAL Soft implementation lives
// in openal/; game code never sees this header.
#include <filesystem>
#include <memory>

#include "engine/audio/Audio.h"

namespace vx {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Uploads a clip's samples; returns a handle, 0 on failure.
    virtual unsigned CreateBuffer(const AudioClip& clip) = 0;
    virtual void DeleteBuffer(unsigned buffer) = 0;
    // Voices are the fixed pool's indices, 0 .. Audio::kVoiceCount-1.
    virtual void Start(int voice, unsigned buffer, bool loop, float offset, float gain, float pitch) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    virtual void SetOffset(int voice, float seconds) = 0;
    virtual void SetListenerGain(float gain) = 0;
    // Called once per update with the time that passed; the recording mixer renders exactly that much.
    virtual void Advance(double seconds) = 0;
    virtual uint64_t RecordedFrames() const { return 0; }
};

// Opens OpenAL Soft for the mode; null (after one log line) when it cannot.
std::unique_ptr<AudioBackend> OpenOpenALBackend(AudioMode mode, const std::filesystem::path& wavPath);

}  // namespace vx
