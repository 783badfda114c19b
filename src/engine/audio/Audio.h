#pragma once
#include <cstdint>
#include <filesystem>

namespace vx {

enum class AudioMode {
    Device,  // the sound card (interactive runs)
    Null,    // no output at all (headless runs, tests): sources keep their state, nothing is mixed
    Record,  // mixed exactly in step with the frame clock and written to a WAV file (deterministic)
};

// The audio subsystem: opens OpenAL Soft and keeps a fixed pool of voices, so playing sounds never allocates.
// Without Init (or when the device cannot be opened) everything still works silently with the same state.
class Audio {
public:
    // Opens the output; `wavPath` is the file Record writes (stereo, 16-bit, 44.1 kHz). A device that cannot
    // be opened logs one line and leaves the game silent; returns whether output opened.
    static bool Init(AudioMode mode, const std::filesystem::path& wavPath = {});
    // Init on a worker thread: the program opens its window meanwhile. Sounds loaded before the output is there
    // get their buffers when it is; the first call that needs the output waits for it.
    static void InitInBackground(AudioMode mode, const std::filesystem::path& wavPath = {});
    // Stops every sound, closes the output and finishes the recording.
    static void Shutdown();
    // Once per frame: advances every sound by the frame's real time, retires what has ended, applies the
    // sources' pitch, volume and mute, and in Record mode mixes this frame's samples into the file. Calling
    // it twice in one frame does nothing the second time.
    static void Update();
    // Advances by exactly `seconds` (tests).
    static void Advance(float seconds);

    static AudioMode mode();
    // An output (device or loopback mixer) is open.
    static bool hasOutput();
    static int voicesInUse();
    // Sample frames written to the recording so far.
    static uint64_t recordedFrames();

    static constexpr int kVoiceCount = 32;
    static constexpr int kOutputRate = 44100;
};

}  // namespace vx
