// The OpenAL Soft output: a real device, or a loopback mixer that is either never run (Null) or run exactly
// in step with the frame clock and written to a WAV file (Record), so a recording is the same on every run.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace vx {

namespace {

// The voice numbers passed in by the caller index straight into `sources`, one OpenAL source per
// voice, and are not range-checked. Everything except the destructor relies on Open having
// returned true, which is why the factory at the end of the file hands out an instance only after
// that.
class OpenALBackend final : public AudioBackend {
public:
    // Also runs on a half-opened instance, so each handle is tested before use. The order matters:
    // sources can only be deleted while their context is current, a context must not be current
    // when it is destroyed, and a device closes only after its contexts are gone. sf_close
    // completes the WAV header, so a recording is finished only here.
    ~OpenALBackend() override {
        if (context) {
            if (haveSources) {
                alSourceStopv(Audio::kVoiceCount, sources.data());
                alDeleteSources(Audio::kVoiceCount, sources.data());
            }
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
        if (wav) sf_close(wav);
    }

    // Returns false as soon as a step fails and leaves whatever was already created to the
    // destructor. A WAV file that can't be opened is not a failure: the output still opens, and
    // Advance then does nothing.
    bool Open(AudioMode mode, const std::filesystem::path& wavPath) {
        // The mixer is made for the game's own voice pool and no effect sends (it uses none): left to itself it
        // prepares 256 voices with two sends each, some 8 MiB that nothing ever plays through.
        constexpr ALCint kStereoVoices = 4;
        // Attribute lists are key/value pairs ended by a single 0. The mono and stereo counts add
        // up to kVoiceCount, so the mixer is asked for exactly as many sources as alGenSources
        // requests below.
        const ALCint deviceAttrs[] = {ALC_MONO_SOURCES,
                                      Audio::kVoiceCount - kStereoVoices,
                                      ALC_STEREO_SOURCES,
                                      kStereoVoices,
                                      ALC_MAX_AUXILIARY_SENDS,
                                      0,
                                      0};
        // A loopback device has no hardware format to follow, so channels, sample type and rate
        // must be given. They have to match what Advance assumes: interleaved stereo floats at
        // kOutputRate.
        const ALCint loopbackAttrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                        ALC_STEREO_SOFT,
                                        ALC_FORMAT_TYPE_SOFT,
                                        ALC_FLOAT_SOFT,
                                        ALC_FREQUENCY,
                                        Audio::kOutputRate,
                                        ALC_MONO_SOURCES,
                                        Audio::kVoiceCount - kStereoVoices,
                                        ALC_STEREO_SOURCES,
                                        kStereoVoices,
                                        ALC_MAX_AUXILIARY_SENDS,
                                        0,
                                        0};
        const ALCint* attrs = deviceAttrs;
#ifdef __EMSCRIPTEN__
        // The browser's OpenAL refuses the effect-send count; its defaults already fit the voice pool.
        attrs = nullptr;
#endif
        if (mode == AudioMode::Device) {
            device = alcOpenDevice(nullptr);
            if (!device) {
                Log::Warn("audio: no sound device could be opened; the game runs silent");
                return false;
            }
        } else {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
                Log::Warn("audio: OpenAL has no loopback mixer; the game runs silent");
                return false;
            }
            // Extension functions are not linked directly but looked up by name, and here that has
            // to happen before any device exists, hence the null device. Either lookup may give
            // null, which the check below covers together with a failed open.
            auto openLoopback =
                reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            device = openLoopback ? openLoopback(nullptr) : nullptr;
            if (!device || !render) {
                Log::Warn("audio: the OpenAL loopback mixer could not be opened; the game runs silent");
                return false;
            }
            attrs = loopbackAttrs;
        }
        context = alcCreateContext(device, attrs);
        // The current context is process-wide in OpenAL, not per thread, so an output opened on a
        // worker thread can be used from another thread afterwards.
        if (!context || !alcMakeContextCurrent(context)) {
            Log::Warn("audio: no OpenAL context could be created; the game runs silent");
            return false;
        }
        // OpenAL keeps the first error until it is read. Reading it here drops an older one, so
        // the check after alGenSources judges that call alone.
        alGetError();
        alGenSources(Audio::kVoiceCount, sources.data());
        if (alGetError() != AL_NO_ERROR) {
            Log::Warn("audio: {} OpenAL sources could not be created; the game runs silent", Audio::kVoiceCount);
            return false;
        }
        // Set only once the names exist, so that the destructor never stops or deletes sources
        // that were not generated.
        haveSources = true;
        // Every sound is heard flat, at the listener, with no distance fall-off: the game has no 3D audio.
        for (ALuint s : sources) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0.f, 0.f, 0.f);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.f);
        }
        if (mode == AudioMode::Record) {
            SF_INFO info{};
            info.samplerate = Audio::kOutputRate;
            info.channels = 2;
            // The file holds 16-bit samples although the mixer renders floats; libsndfile converts
            // them as they are written.
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            wav = sf_open(wavPath.string().c_str(), SFM_WRITE, &info);
            if (!wav)
                Log::Warn("audio: cannot write the recording '{}': {}; nothing is recorded", wavPath.string(),
                          sf_strerror(nullptr));
            mix.resize(kChunkFrames * 2);
        }
        const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        Log::Info("audio: {} output open ({})",
                  mode == AudioMode::Device   ? "device"
                  : mode == AudioMode::Record ? "recording"
                                              : "null",
                  name ? name : "?");
        return true;
    }

    // Returns 0 when the upload fails, a value OpenAL never gives to a real buffer; Start takes it
    // as nothing to play. The error state is cleared first for the same reason as in Open.
    unsigned CreateBuffer(const AudioClip& clip) override {
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes, counted over the samples of all channels: 1000 stereo frames are
        // 2000 samples, so 4000 bytes. OpenAL copies the data during this call, which is what lets
        // a clip drop its own samples afterwards.
        alBufferData(buffer, format, clip.data().data(), static_cast<ALsizei>(clip.data().size() * sizeof(int16_t)),
                     clip.frequency());
        if (alGetError() != AL_NO_ERROR) {
            Log::Warn("audio: clip '{}' could not be handed to the device; it will be silent", clip.name());
            if (buffer) alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    // OpenAL refuses to delete a buffer that is still attached to a source, so voices playing it
    // must go through Stop first.
    void DeleteBuffer(unsigned buffer) override {
        ALuint b = buffer;
        alDeleteBuffers(1, &b);
    }

    // The source is stopped first because OpenAL rejects a new buffer on one that is playing or
    // paused. The offset is set after the buffer it refers to and before the play call, so the
    // sound begins at that point rather than jumping there. With buffer 0 the source is set up but
    // not played.
    void Start(int voice, unsigned buffer, bool loop, float offset, float gain, float pitch) override {
        const ALuint s = sources[voice];
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_GAIN, gain);
        alSourcef(s, AL_PITCH, pitch);
        if (offset > 0) alSourcef(s, AL_SEC_OFFSET, offset);
        if (buffer) alSourcePlay(s);
    }
    void Pause(int voice) override { alSourcePause(sources[voice]); }
    // Only a paused source is played. alSourcePlay on a playing source would restart it from the
    // beginning, and on a stopped one it would sound a finished clip again.
    void Resume(int voice) override {
        ALint state = 0;
        alGetSourcei(sources[voice], AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED) alSourcePlay(sources[voice]);
    }
    void Stop(int voice) override {
        alSourceStop(sources[voice]);
        // Detaches the buffer, so that DeleteBuffer can free it later.
        alSourcei(sources[voice], AL_BUFFER, 0);
    }
    void SetGain(int voice, float gain) override { alSourcef(sources[voice], AL_GAIN, gain); }
    void SetPitch(int voice, float pitch) override { alSourcef(sources[voice], AL_PITCH, pitch); }
    void SetLoop(int voice, bool loop) override { alSourcei(sources[voice], AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }
    void SetOffset(int voice, float seconds) override { alSourcef(sources[voice], AL_SEC_OFFSET, seconds); }
    void SetListenerGain(float gain) override { alListenerf(AL_GAIN, gain); }

    void Advance(double seconds) override {
        if (!wav) return;
        // Whole sample frames only; the fraction carries to the next frame so the file never drifts from the
        // clock. The small tolerance keeps a float frame time such as 0.02f (a hair under 882 samples) at
        // 882.
        pending += seconds * Audio::kOutputRate;
        auto frames = static_cast<uint64_t>(std::max(0.0, std::floor(pending + 1e-3)));
        // The tolerance can leave this slightly below zero: 881.99998 is taken as 882 frames and
        // leaves -0.00002, which the next call makes up for. The max above keeps such a remainder
        // from becoming a huge unsigned count.
        pending -= static_cast<double>(frames);
        while (frames > 0) {
            // Long steps are rendered in pieces that fit `mix`: 2500 frames become 1024, 1024 and
            // 452.
            const auto n = static_cast<ALCsizei>(std::min<uint64_t>(frames, kChunkFrames));
            // In a recording the mixer's time moves only through this call, so voices advance by
            // exactly the frames written.
            render(device, mix.data(), n);
            sf_writef_float(wav, mix.data(), n);
            written += static_cast<uint64_t>(n);
            frames -= static_cast<uint64_t>(n);
        }
    }
    uint64_t RecordedFrames() const override { return written; }

private:
    static constexpr int kChunkFrames = 1024;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool haveSources = false;
    std::array<ALuint, Audio::kVoiceCount> sources{};
    LPALCRENDERSAMPLESSOFT render = nullptr;
    SNDFILE* wav = nullptr;
    std::vector<float> mix;
    // Sample frames owed to the recording but not yet rendered; between calls it stays under one
    // frame.
    double pending = 0;
    uint64_t written = 0;
};

}  // namespace

// Gives null when the output can't be opened; the partly opened backend is destroyed on the way
// out and releases what it had acquired.
std::unique_ptr<AudioBackend> OpenOpenALBackend(AudioMode mode, const std::filesystem::path& wavPath) {
    auto backend = std::make_unique<OpenALBackend>();
    if (!backend->Open(mode, wavPath)) return nullptr;
    return backend;
}

}  // namespace vx
