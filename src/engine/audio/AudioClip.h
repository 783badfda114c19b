#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// A decoded sound: 16-bit samples, mono or stereo. Clips are shared: the components that play a clip and the
// cache hold it, and a clip that is sounding stays alive until it ends.
class AudioClip {
public:
    // Loads "sounds/coin" from the asset folders (trying .wav, then .ogg) and caches it by that name, so a
    // scene load that asks again gets the same clip. A clip that is missing or does not decode logs one line
    // and gives null; the game goes on without that sound.
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    // A clip from samples in memory (interleaved when stereo); not cached. Null when there is nothing to
    // play.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int frequency,
                                                  int channels = 1);
    // Forgets every cached clip (and the names that failed); clips still referenced elsewhere live on.
    static void ClearCache();

    const std::string& name() const { return clipName; }
    int frequency() const { return rate; }
    int channels() const { return channelCount; }
    // Sample frames (one per channel group).
    int samples() const { return frames; }
    // Seconds.
    float length() const { return static_cast<float>(frames) / static_cast<float>(rate); }
    // The samples; empty for a clip loaded from a file while the audio device holds its copy, or while there is
    // no output at all (read again from the file when a device opens anew), so the sounds are not kept in memory
    // twice or for nothing.
    const std::vector<int16_t>& data() const { return pcm; }
    // The samples as kept, or else as the file decodes now (empty when it no longer does).
    std::vector<int16_t> ReadSamples() const;

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip() = default;
    friend class AudioSystem;

    std::string clipName;
    std::vector<int16_t> pcm;
    int rate = 0;
    int channelCount = 1;
    int frames = 0;
    // The file the clip was decoded from; empty for clips made from samples, whose samples are always kept.
    std::filesystem::path sourceFile;
    // Decodes the source file again into `pcm`; false (after one log line) when it no longer does.
    bool Reload();
    std::vector<int16_t> DecodeAgain(std::string& error) const;
    // The audio device's copy of the samples; 0 while no device holds one.
    unsigned backendBuffer = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace vx
