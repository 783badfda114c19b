/*
 * Runs a fixed pool of voices whose clocks advance with or without an output, and mirrors them to
 * a backend when one is open. Open or OpenInBackground makes the backend, Adopt installs it and
 * uploads the registered clips, and Close takes everything down again. StartVoice claims a slot
 * for a source; Update then passes on pauses and changed parameters, lets the backend render, and
 * retires finished voices. A voice is in use exactly while its `owner` is set, and it shares
 * ownership of its clip until it is stopped.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace vx {

namespace {
// OpenAL takes no negative pitch and the game never needs one; non-numbers from a caller's division keep the
// sound at its normal rate rather than failing the call.
float EffectivePitch(float p) {
    // Tested apart because clamp would pass a NaN through. Otherwise -1 becomes 0, which holds the
    // sound still, and 5 becomes 3.
    if (std::isnan(p)) return 1.f;
    return std::clamp(p, 0.f, 3.f);
}
}  // namespace

AudioSystem& AudioSystem::Get() {
    // Never destroyed: sources and clips that outlive main() still find it.
    static auto* system = new AudioSystem();
    return *system;
}

bool AudioSystem::Open(AudioMode m, const std::filesystem::path& wavPath) {
    Close();
    mode = m;
    Adopt(OpenOpenALBackend(m, wavPath));
    return backend != nullptr;
}

void AudioSystem::OpenInBackground(AudioMode m, const std::filesystem::path& wavPath) {
    Close();
    mode = m;
    // The worker only makes the device; everything else here stays on the calling thread.
#ifdef __EMSCRIPTEN__
    // The page has one thread: the device opens when it is first needed.
    opening = std::async(std::launch::deferred, [m, wavPath] { return OpenOpenALBackend(m, wavPath); });
#else
    opening = std::async(std::launch::async, [m, wavPath] { return OpenOpenALBackend(m, wavPath); });
#endif
}

// Waits for the opening to finish. get() also empties the future, so `opening.valid()` turns false
// and a backend is adopted only once.
void AudioSystem::Settle() { Adopt(opening.get()); }

void AudioSystem::Adopt(std::unique_ptr<AudioBackend> opened) {
    backend = std::move(opened);
    if (!backend) return;
    // Outside the 0 to 1 range that Update clamps to, so the next Update is sure to send the
    // master volume to the new backend.
    listenerGain = -1.f;
    // Clips loaded before the device opened get their buffers now, so playing never uploads mid-race.
    for (AudioClip* clip : clips) Prepare(*clip);
}

void AudioSystem::Close() {
    if (opening.valid()) Settle();
    // Voices go before buffers, as OpenAL refuses to delete a buffer attached to a source.
    // Stopping a voice may also destroy its clip, which removes itself from `clips`; that must not
    // happen inside the loops over that list.
    for (int i = 0; i < Audio::kVoiceCount; ++i)
        if (voices[i].owner) StopVoice(i);
    for (AudioClip* clip : clips) {
        if (backend && clip->backendBuffer) backend->DeleteBuffer(clip->backendBuffer);
        clip->backendBuffer = 0;
    }
    // Must come before the last loop: ReleaseSamples keeps samples without a buffer as long as a
    // backend exists.
    backend.reset();
    mode = AudioMode::Null;
    // Without an output nothing reads the samples of clips from files (those loaded before it closed).
    for (AudioClip* clip : clips) ReleaseSamples(*clip);
}

void AudioSystem::Register(AudioClip& clip) {
    clips.push_back(&clip);
    Prepare(clip);
}

void AudioSystem::Prepare(AudioClip& clip) {
    if (!Out() || clip.backendBuffer != 0) return;
    if (clip.pcm.empty() && (clip.sourceFile.empty() || !clip.Reload())) return;
    // A failed upload returns 0, and ReleaseSamples then keeps the samples, so the next Prepare
    // can try again.
    clip.backendBuffer = Out()->CreateBuffer(clip);
    ReleaseSamples(clip);
}

void AudioSystem::ReleaseSamples(AudioClip& clip) {
    if (clip.sourceFile.empty()) return;
    // Kept only while an output that is still opening may take them; without one nothing reads them (a device
    // opened later decodes the file again).
    if (clip.backendBuffer == 0 && (backend || opening.valid())) return;
    // Swapping with an empty vector frees the memory; clear() would keep the capacity.
    std::vector<int16_t>().swap(clip.pcm);
}

void AudioSystem::Forget(AudioClip& clip) {
    if (Out() && clip.backendBuffer) Out()->DeleteBuffer(clip.backendBuffer);
    clip.backendBuffer = 0;
    std::erase(clips, &clip);
}

int AudioSystem::InUse() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.owner; }));
}

// Picks a free slot if there is one, else the oldest one-shot, else the oldest voice; the caller
// must stop a voice that is still in use. With one-shots of serial 5 and 9 and a main sound of
// serial 3, the one-shot 5 gives way although 3 is older.
int AudioSystem::FindFreeVoice() {
    int oldestOneShot = -1, oldest = 0;
    for (int i = 0; i < Audio::kVoiceCount; ++i) {
        const Voice& v = voices[i];
        if (!v.owner) return i;
        if (v.oneShot && (oldestOneShot < 0 || v.serial < voices[oldestOneShot].serial)) oldestOneShot = i;
        if (v.serial < voices[oldest].serial) oldest = i;
    }
    if (!warnedFull) {
        Log::Warn("audio: all {} voices busy; the oldest sound makes way", Audio::kVoiceCount);
        warnedFull = true;
    }
    return oldestOneShot >= 0 ? oldestOneShot : oldest;
}

int AudioSystem::StartVoice(AudioSource& owner, const AudioClipPtr& clip, bool oneShot, float volumeScale,
                            bool fadeIn) {
    const int index = FindFreeVoice();
    if (voices[index].owner) StopVoice(index);
    Prepare(*clip);
    Voice& v = voices[index];
    v.owner = &owner;
    v.clip = clip;
    v.oneShot = oneShot;
    v.paused = false;
    v.volumeScale = volumeScale;
    v.time = 0;
    v.serial = nextSerial++;
    // With `fadeIn` the voice starts at 0, and the next Update raises it to its real gain because
    // that differs from the applied one.
    v.appliedGain = owner.mute || fadeIn ? 0.f : std::clamp(owner.volume * volumeScale, 0.f, 1.f);
    v.appliedPitch = EffectivePitch(owner.pitch);
    v.appliedLoop = !oneShot && owner.loop;
    if (Out()) {
        Out()->Start(index, clip->backendBuffer, v.appliedLoop, 0.f, v.appliedGain, v.appliedPitch);
        // Started and then held: the voice's own `paused` stays false, so Update resumes it when
        // the listener pause ends.
        if (listenerPaused) Out()->Pause(index);
    }
    return index;
}

void AudioSystem::StopVoice(int index) {
    Voice& v = voices[index];
    if (!v.owner) return;
    // Comes before the reset below, which may drop the last reference to the clip and with it the
    // buffer being played.
    if (Out()) Out()->Stop(index);
    if (v.owner->mainVoice == index) v.owner->mainVoice = -1;
    v = Voice{};
}

void AudioSystem::FadeOutVoice(int index) {
    Voice& v = voices[index];
    if (!v.owner) return;
    // A silent voice has nothing to fade, and under a listener pause Update returns before it
    // would retire the voice.
    if (v.paused || listenerPaused || !Out()) {
        StopVoice(index);
        return;
    }
    // Detached from `mainVoice` so that Play can assign the next voice, but still owned, so Stop
    // reaches it.
    if (v.owner->mainVoice == index) v.owner->mainVoice = -1;
    v.fadingOut = true;
}

void AudioSystem::PauseVoice(int index) {
    Voice& v = voices[index];
    if (!v.owner || v.paused) return;
    v.paused = true;
    if (Out() && !listenerPaused) Out()->Pause(index);
}

void AudioSystem::ResumeVoice(int index) {
    Voice& v = voices[index];
    if (!v.owner || !v.paused) return;
    v.paused = false;
    if (Out() && !listenerPaused) Out()->Resume(index);
}

void AudioSystem::SetVoiceTime(int index, float seconds) {
    Voice& v = voices[index];
    if (!v.owner) return;
    // Asking for 9 seconds in a 4 second clip gives 4; the next unpaused Update then ends the
    // voice, or wraps it if it loops.
    v.time = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(v.clip->length()));
    if (Out()) Out()->SetOffset(index, static_cast<float>(v.time));
}

void AudioSystem::ReleaseAll(AudioSource& owner) {
    for (int i = 0; i < Audio::kVoiceCount; ++i)
        if (voices[i].owner == &owner) StopVoice(i);
}

void AudioSystem::ApplyParameters(int index, bool force) {
    Voice& v = voices[index];
    const AudioSource& s = *v.owner;
    const float gain = s.mute || v.fadingOut ? 0.f : std::clamp(s.volume * v.volumeScale, 0.f, 1.f);
    const float pitch = EffectivePitch(s.pitch);
    const bool loop = !v.oneShot && s.loop;
    if (Out()) {
        if (force || gain != v.appliedGain) Out()->SetGain(index, gain);
        if (force || pitch != v.appliedPitch) Out()->SetPitch(index, pitch);
        if (force || loop != v.appliedLoop) Out()->SetLoop(index, loop);
    }
    v.appliedGain = gain, v.appliedPitch = pitch, v.appliedLoop = loop;
}

void AudioSystem::Update(double seconds) {
    if (seconds < 0 || std::isnan(seconds)) seconds = 0;
    const bool pauseNow = AudioListener::pause;
    if (pauseNow != listenerPaused) {
        listenerPaused = pauseNow;
        if (Out())
            for (int i = 0; i < Audio::kVoiceCount; ++i)
                if (voices[i].owner && !voices[i].paused) pauseNow ? Out()->Pause(i) : Out()->Resume(i);
    }
    const float gain = std::clamp(AudioListener::volume, 0.f, 1.f);
    if (Out() && gain != listenerGain) Out()->SetListenerGain(gain);
    listenerGain = gain;

    for (int i = 0; i < Audio::kVoiceCount; ++i)
        if (voices[i].owner) ApplyParameters(i, false);
    // Mix first, then move the clocks on: the recording then holds the last partial frame of an ending sound.
    if (Out()) Out()->Advance(seconds);
    // The backend has already been given the time, so a recording keeps pace with the frames
    // during a pause.
    if (listenerPaused) return;
    for (int i = 0; i < Audio::kVoiceCount; ++i) {
        Voice& v = voices[i];
        if (!v.owner || v.paused) continue;
        // A replaced clip has faded out over this update.
        if (v.fadingOut) {
            StopVoice(i);
            continue;
        }
        v.time += seconds * v.appliedPitch;
        const double length = v.clip->length();
        if (v.time < length) continue;
        // Wrapping keeps the overshoot: in a 2 second clip a time of 2.05 becomes 0.05.
        if (v.appliedLoop && length > 0)
            v.time = std::fmod(v.time, length);
        else
            StopVoice(i);
    }
}

// --- Audio ---

bool Audio::Init(AudioMode mode, const std::filesystem::path& wavPath) {
    return AudioSystem::Get().Open(mode, wavPath);
}

void Audio::InitInBackground(AudioMode mode, const std::filesystem::path& wavPath) {
    AudioSystem::Get().OpenInBackground(mode, wavPath);
}

void Audio::Shutdown() { AudioSystem::Get().Close(); }

// Real frame time, so sounds keep running while `timeScale` is 0.
void Audio::Update() { AudioSystem::Get().Update(Time::unscaledDeltaTime); }

void Audio::Advance(float seconds) { AudioSystem::Get().Update(seconds); }

AudioMode Audio::mode() { return AudioSystem::Get().mode; }

bool Audio::hasOutput() { return AudioSystem::Get().Out() != nullptr; }

int Audio::voicesInUse() { return AudioSystem::Get().InUse(); }

uint64_t Audio::recordedFrames() {
    AudioBackend* b = AudioSystem::Get().Out();
    return b ? b->RecordedFrames() : 0;
}

}  // namespace vx
