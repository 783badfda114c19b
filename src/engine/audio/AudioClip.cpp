/*
 * Turns sound files or raw samples into shared 16-bit clips and keeps one clip per requested name.
 * Load checks the cache, decodes the file and hands the samples to FromSamples, which registers
 * the clip with the audio system so that it can get a device buffer. The samples of a clip from a
 * file may be dropped afterwards; Reload and ReadSamples bring them back by decoding the file
 * again. The destructor takes the clip off the audio system's list.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#ifdef __EMSCRIPTEN__
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstdlib>
#endif

#include <map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/AudioSystem.h"

namespace vx {

namespace {
// Clips by the name they were asked for; a name that failed maps to null so it is reported only once.
std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
    static auto* cache = new std::map<std::string, AudioClipPtr, std::less<>>();
    return *cache;
}

#ifdef __EMSCRIPTEN__
// The browser build's sndfile reads WAV only; its long clips (the music) ship as Ogg Vorbis, read by stb_vorbis.
bool DecodeVorbis(const std::filesystem::path& file, std::vector<int16_t>& pcm, int& rate, int& channels,
                  std::string& error) {
    short* samples = nullptr;
    int ch = 0, hz = 0;
    const int frames = stb_vorbis_decode_filename(file.string().c_str(), &ch, &hz, &samples);
    // Only mono and stereo pass, because nothing here mixes more channels down. On failure
    // `samples` may still be null, which free accepts.
    if (frames <= 0 || ch <= 0 || ch > 2 || hz <= 0) {
        std::free(samples);
        error = frames < 0 ? "not an Ogg Vorbis file" : "no samples";
        return false;
    }
    pcm.assign(samples, samples + static_cast<std::size_t>(frames) * ch);
    std::free(samples);
    rate = hz;
    channels = ch;
    return true;
}
#endif

// Reads the whole file as 16-bit samples; sndfile converts any PCM or float WAV and Ogg Vorbis.
bool Decode(const std::filesystem::path& file, std::vector<int16_t>& pcm, int& rate, int& channels,
            std::string& error) {
#ifdef __EMSCRIPTEN__
    if (file.extension() == ".ogg") return DecodeVorbis(file, pcm, rate, channels, error);
#endif
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    // The cap of 2^26 frames, about 25 minutes at 44.1 kHz, bounds the allocation below and lets
    // the frame count fit an int.
    if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0 || info.frames > (1 << 26)) {
        sf_close(f);
        error = "no samples";
        return false;
    }
    std::vector<int16_t> all(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_short(f, all.data(), info.frames);
    sf_close(f);
    if (got <= 0) {
        error = "no samples could be read";
        return false;
    }
    // A file can yield fewer frames than its header announces; only those read are kept.
    all.resize(static_cast<size_t>(got) * info.channels);
    rate = info.samplerate;
    if (info.channels <= 2) {
        channels = info.channels;
        pcm = std::move(all);
        return true;
    }
    // More than stereo: mixed down to mono, which every output can play.
    channels = 1;
    pcm.resize(static_cast<size_t>(got));
    for (sf_count_t i = 0; i < got; ++i) {
        // Summed as int, since several 16-bit samples can exceed int16_t; the average fits again.
        // Six channels holding 600, 0, 0, 0, 0, 0 give 100.
        int sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += all[static_cast<size_t>(i) * info.channels + c];
        pcm[i] = static_cast<int16_t>(sum / info.channels);
    }
    return true;
}
}  // namespace

AudioClipPtr AudioClip::Load(std::string_view path) {
    auto& cache = Cache();
    // A hit may be null: that name failed before and stays silent until ClearCache.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    AudioClipPtr clip;
    auto file = Resources::Find(path, {".wav", ".ogg"});
    if (!file) {
        Log::Warn("audio: clip '{}' not found in the asset folders; it will be silent", path);
    } else {
        std::vector<int16_t> pcm;
        int rate = 0, channels = 1;
        std::string error;
        if (Decode(*file, pcm, rate, channels, error)) {
            clip = FromSamples(std::string(path), std::move(pcm), rate, channels);
            if (clip) {
                clip->sourceFile = *file;
                // FromSamples registered the clip while `sourceFile` was still empty, so its
                // samples were kept as if they had no other source. Now that the file is known
                // they can go.
                AudioSystem::Get().ReleaseSamples(*clip);
            }
        } else {
            Log::Warn("audio: clip '{}' ({}) does not decode: {}; it will be silent", path, file->string(), error);
        }
    }
    cache.emplace(std::string(path), clip);
    return clip;
}

// The file's samples again, as the clip was made from them; empty (with the reason) when they no longer are.
std::vector<int16_t> AudioClip::DecodeAgain(std::string& error) const {
    std::vector<int16_t> again;
    int rate2 = 0, channels2 = 1;
    // A different rate or channel count gives an empty result with `error` left blank, which is
    // why Reload prints the reason only when there is one.
    if (!Decode(sourceFile, again, rate2, channels2, error) || rate2 != rate || channels2 != channelCount) return {};
    // Cut or padded with zeros to the old length, so `frames` and length() stay true.
    again.resize(static_cast<size_t>(frames) * channelCount);
    return again;
}

std::vector<int16_t> AudioClip::ReadSamples() const {
    if (!pcm.empty() || sourceFile.empty()) return pcm;
    std::string error;
    return DecodeAgain(error);
}

bool AudioClip::Reload() {
    std::string error;
    std::vector<int16_t> again = DecodeAgain(error);
    if (again.empty()) {
        Log::Warn("audio: clip '{}' ({}) could not be read again{}{}; it will be silent", clipName, sourceFile.string(),
                  error.empty() ? "" : ": ", error);
        return false;
    }
    pcm = std::move(again);
    return true;
}

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int frequency, int channels) {
    if (frequency <= 0 || (channels != 1 && channels != 2) || samples.size() < static_cast<size_t>(channels))
        return nullptr;
    AudioClipPtr clip(new AudioClip());
    clip->clipName = std::move(name);
    clip->rate = frequency;
    clip->channelCount = channels;
    // Whole frames only: five stereo values make 2 frames and the fifth is dropped.
    clip->frames = static_cast<int>(samples.size() / channels);
    samples.resize(static_cast<size_t>(clip->frames) * channels);
    clip->pcm = std::move(samples);
    // The system keeps a raw pointer, so the destructor must call Forget.
    AudioSystem::Get().Register(*clip);
    return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

AudioClip::~AudioClip() { AudioSystem::Get().Forget(*this); }

}  // namespace vx
