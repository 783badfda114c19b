/*
 * Checks the playback state of audio sources by moving time with Audio::Advance and reading
 * clocks, flags and voice counts, so no test waits in real time. The first fixture opens audio on
 * the null output for each test and clears the scene before shutting audio down. Sources share one
 * pool of voices, which is why many tests end by counting voices in use. The second fixture leaves
 * audio alone and tests clip loading from a temporary directory, saving and restoring the global
 * resource roots and emptying the clip cache on both sides.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace vx {
namespace {

// A tone of the given length at a low rate, so test clips are small.
AudioClipPtr Tone(float seconds, std::string name = "tone", int rate = 8000) {
    // Rounds instead of truncating, so a product just under a whole number does not lose a sample:
    // 0.1 s at 8000 Hz gives 800.
    std::vector<int16_t> pcm(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
    return AudioClip::FromSamples(std::move(name), std::move(pcm), rate);
}

// Every test runs on the null output: the OpenAL loopback mixer is open but never mixed, and the state must
// be exactly what a player would hear.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::Init(AudioMode::Null);
        AudioListener::pause = false;
        AudioListener::volume = 1.f;
    }
    // The scene goes first, while audio is still open. StateIsTheSameWithoutAnyOutput has already
    // shut audio down by now, so Shutdown must bear a second call.
    void TearDown() override {
        Scene::ResetAll();
        Audio::Shutdown();
        AudioListener::pause = false;
    }
    // The flag and clip are set after AddComponent, when the object is already awake, so
    // playOnAwake alone starts nothing here; the object has to be activated again.
    AudioSource& NewSource(bool playOnAwake = false, AudioClipPtr clip = nullptr) {
        GameObject& go = GameObject::Create("speaker");
        auto& s = go.AddComponent<AudioSource>();
        s.playOnAwake = playOnAwake;
        s.clip = std::move(clip);
        return s;
    }
};

TEST_F(AudioSourceTest, PauseKeepsThePlaceAndStopRewinds) {
    AudioSource& s = NewSource(false, Tone(1.f));
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    Audio::Advance(0.25f);
    EXPECT_NEAR(s.time(), 0.25f, 1e-5);

    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // Time that passes during a pause is dropped, not owed: after UnPause another 0.25 s brings
    // the clock to 0.5, not 1.0.
    Audio::Advance(0.5f);
    EXPECT_NEAR(s.time(), 0.25f, 1e-5);

    s.UnPause();
    Audio::Advance(0.25f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-5);

    // Play while playing starts over.
    s.Play();
    EXPECT_EQ(s.time(), 0.f);

    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    // A stopped source is not a paused one: the place is lost, the clip let go and the voice
    // returned to the pool.
    EXPECT_FALSE(s.isPaused());
    EXPECT_EQ(s.time(), 0.f);
    EXPECT_EQ(s.playingClip(), nullptr);
    EXPECT_EQ(Audio::voicesInUse(), 0);
}

// A clip runs for its length divided by the pitch; a looping one wraps round instead of ending.
TEST_F(AudioSourceTest, ClipEndsAfterItsLengthOverPitchUnlessLooping) {
    // after is the game time that passes, time the expected position in the 1 s clip. Pitch 2 for
    // 0.49 s reads 0.98; looping at pitch 2 for 1.6 s covers 3.2 s and wraps to 0.2. A clip that
    // has ended reads 0.
    struct Case {
        float pitch;
        bool loop;
        float after;
        bool playing;
        float time;
    };
    const Case cases[] = {
        {1.f, false, 0.99f, true, 0.99f}, {1.f, false, 1.01f, false, 0.f},  {2.f, false, 0.49f, true, 0.98f},
        {2.f, false, 0.51f, false, 0.f},  {0.5f, false, 1.9f, true, 0.95f}, {1.f, true, 1.25f, true, 0.25f},
        {2.f, true, 1.6f, true, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " after " << c.after);
        AudioSource& s = NewSource(false, Tone(1.f));
        s.pitch = c.pitch;
        s.loop = c.loop;
        s.Play();
        // In frame-sized steps, as the game advances it.
        const int frames = static_cast<int>(std::lround(c.after / 0.01f));
        // Up to 190 steps of 0.01f add up their rounding errors, hence the wider 1e-3 tolerance
        // below.
        for (int i = 0; i < frames; ++i) Audio::Advance(0.01f);
        EXPECT_EQ(s.isPlaying(), c.playing);
        EXPECT_NEAR(s.time(), c.time, 1e-3);
        // Sources from earlier cases stay in the scene until TearDown, so each gives up its voice
        // here.
        s.Stop();
    }
}

TEST_F(AudioSourceTest, PitchChangeTakesEffectOnWhatIsPlaying) {
    AudioSource& s = NewSource(false, Tone(2.f));
    s.Play();
    Audio::Advance(0.5f);
    s.pitch = 1.5f;
    Audio::Advance(0.5f);
    // The new pitch counts only from the change on: 0.5 s at 1 plus 0.5 s at 1.5 is 1.25.
    EXPECT_NEAR(s.time(), 1.25f, 1e-5);
    // Values OpenAL cannot take are kept out of it: the clock neither runs backwards nor breaks.
    s.pitch = -1.f;
    Audio::Advance(0.5f);
    EXPECT_NEAR(s.time(), 1.25f, 1e-5);
    s.pitch = std::numeric_limits<float>::infinity();
    Audio::Advance(0.1f);
    // Infinity acts as a pitch of 3: 0.1 s moves the clock by 0.3, from 1.25 to 1.55.
    EXPECT_NEAR(s.time(), 1.55f, 1e-4);
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStopping) {
    AudioSource& s = NewSource(false, Tone(1.f));
    // Muted before Play, so this also shows that a silent source still starts and its clock still
    // runs.
    s.mute = true;
    s.Play();
    Audio::Advance(0.3f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.3f, 1e-5);
    s.mute = false;
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapTheMainClipAndRetire) {
    AudioSource& s = NewSource(false, Tone(2.f, "music"));
    AudioClipPtr blip = Tone(0.1f, "blip");
    s.Play();
    s.PlayOneShot(blip);
    s.PlayOneShot(blip, 0.5f);
    Audio::Advance(0.05f);
    s.PlayOneShot(blip);
    EXPECT_EQ(s.oneShotsPlaying(), 3);
    EXPECT_EQ(s.oneShotCount(), 3);
    EXPECT_EQ(s.lastOneShot(), blip.get());
    // Three one-shots and the main clip take one voice each, even though the one-shots share a
    // single clip.
    EXPECT_EQ(Audio::voicesInUse(), 4);
    // One-shots do not move the main clip's clock or replace it.
    EXPECT_NEAR(s.time(), 0.05f, 1e-5);
    EXPECT_EQ(s.playingClip()->name(), "music");

    // Now at 0.12 s: the two blips begun at 0 have passed their 0.1 s, while the one begun at 0.05
    // has 0.03 s left. The next step, to 0.17 s, ends it.
    Audio::Advance(0.07f);
    EXPECT_EQ(s.oneShotsPlaying(), 1);
    Audio::Advance(0.05f);
    EXPECT_EQ(s.oneShotsPlaying(), 0);
    EXPECT_EQ(Audio::voicesInUse(), 1);
    EXPECT_TRUE(s.isPlaying());

    // A null clip is ignored.
    s.PlayOneShot(nullptr);
    // oneShotCount is a running total, still 3 after all the blips have ended; oneShotsPlaying
    // counts the live ones.
    EXPECT_EQ(s.oneShotCount(), 3);
}

TEST_F(AudioSourceTest, PauseAndStopReachOneShotsToo) {
    // No main clip here, so isPlaying below answers for the one-shot alone.
    AudioSource& s = NewSource();
    s.PlayOneShot(Tone(0.5f));
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    // Twice the clip's length passes, yet the paused one-shot neither advances nor retires.
    Audio::Advance(1.f);
    EXPECT_EQ(s.oneShotsPlaying(), 1);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_EQ(s.oneShotsPlaying(), 0);
}

// The pool is fixed; when it is full the oldest one-shot makes way, and a playing music clip survives.
TEST_F(AudioSourceTest, FullPoolStealsTheOldestOneShot) {
    AudioSource& music = NewSource(false, Tone(10.f, "music"));
    music.Play();
    AudioSource& fx = NewSource();
    AudioClipPtr first = Tone(1.f, "first"), later = Tone(1.f, "later");
    fx.PlayOneShot(first);
    // With first, kVoiceCount + 6 one-shots compete for the kVoiceCount - 1 voices that music
    // leaves free, so seven of them are pushed out.
    for (int i = 0; i < Audio::kVoiceCount + 5; ++i) fx.PlayOneShot(later);
    EXPECT_EQ(Audio::voicesInUse(), Audio::kVoiceCount);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.playingClip()->name(), "music");
    EXPECT_EQ(fx.oneShotsPlaying(), Audio::kVoiceCount - 1);
}

TEST_F(AudioSourceTest, PlaysOnActivationAndFallsSilentWhenDeactivatedOrDestroyed) {
    AudioClipPtr clip = Tone(1.f);
    AudioSource& s = NewSource(true, clip);
    // Added after the object woke: only activation plays it.
    EXPECT_FALSE(s.isPlaying());
    // Off and on again produces the activation that playOnAwake waits for.
    s.gameObject().SetActive(false);
    s.gameObject().SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Audio::voicesInUse(), 0);

    AudioSource& other = NewSource(false, clip);
    other.Play();
    other.PlayOneShot(clip);
    Destroy(other.gameObject());
    // Destroyed objects are collected here, before the count; both the main clip's voice and the
    // one-shot's must come back.
    Scene::Active().CollectDestroyed();
    EXPECT_EQ(Audio::voicesInUse(), 0);
}

// The pause flag is global and is honoured by Advance: the source is never paused itself, and the
// frozen 0.5 s is not made up later.
TEST_F(AudioSourceTest, ListenerPauseFreezesEverything) {
    AudioSource& s = NewSource(false, Tone(1.f));
    s.Play();
    AudioListener::pause = true;
    Audio::Advance(0.5f);
    EXPECT_EQ(s.time(), 0.f);
    AudioListener::pause = false;
    Audio::Advance(0.5f);
    EXPECT_NEAR(s.time(), 0.5f, 1e-5);
}

TEST_F(AudioSourceTest, StateIsTheSameWithoutAnyOutput) {
    // Undoes the fixture's Init, so playback has to be timed without any output; the clip still
    // ends once 0.55 s exceeds its 0.5 s.
    Audio::Shutdown();
    ASSERT_FALSE(Audio::hasOutput());
    AudioSource& s = NewSource(false, Tone(0.5f));
    s.Play();
    Audio::Advance(0.25f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25f, 1e-5);
    Audio::Advance(0.3f);
    EXPECT_FALSE(s.isPlaying());
}

// --- Loading clips ---

class AudioClipLoadTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's files. The
    // cache is emptied because it remembers results by name, failures included, and would
    // otherwise answer for files written later.
    void SetUp() override {
        saved = Resources::Roots();
        dir = std::filesystem::temp_directory_path() / ("vx_audio_clips_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "sounds");
        AudioClip::ClearCache();
    }
    void TearDown() override {
        Resources::SetRoots(saved);
        AudioClip::ClearCache();
        std::filesystem::remove_all(dir);
    }
    std::vector<std::filesystem::path> saved;
    std::filesystem::path dir;
};

TEST_F(AudioClipLoadTest, BrokenOrMissingClipGivesNullAndTheGameGoesOn) {
    { std::ofstream(dir / "sounds/broken.wav") << "RIFF....WAVEfmt this is not audio"; }
    { std::ofstream(dir / "sounds/empty.wav"); }
    Resources::SetRoots({dir});
    // Four ways to fail: garbage behind a RIFF tag, a file of zero bytes, no file at all, and a
    // name that climbs out of the root.
    for (const char* name : {"sounds/broken", "sounds/empty", "sounds/missing", "../outside"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AudioClip::Load(name), nullptr);
        // Asked again (the next scene load): still null, from the cache.
        EXPECT_EQ(AudioClip::Load(name), nullptr);
    }
    GameObject& go = GameObject::Create("speaker");
    auto& s = go.AddComponent<AudioSource>();
    s.clip = AudioClip::Load("sounds/broken");
    s.Play();
    s.PlayOneShot(s.clip);
    EXPECT_FALSE(s.isPlaying());
    // This fixture's TearDown does not touch the scene, so the test clears it itself.
    Scene::ResetAll();
}

// Keeps the resource roots it was started with, so it depends on the built sounds rather than on
// files in dir.
TEST_F(AudioClipLoadTest, GeneratedClipsLoadFromTheBuildAndAreCached) {
    AudioClipPtr coin = AudioClip::Load("sounds/coin");
    ASSERT_NE(coin, nullptr) << "the sounds target writes build/assets/sounds";
    EXPECT_EQ(coin->name(), "sounds/coin");
    EXPECT_EQ(coin->frequency(), 44100);
    EXPECT_EQ(coin->channels(), 1);
    EXPECT_GT(coin->length(), 0.1f);
    EXPECT_LT(coin->length(), 1.f);
    // Compares pointers: the second load must return the same clip object, not an equal copy.
    EXPECT_EQ(AudioClip::Load("sounds/coin"), coin);
}

TEST_F(AudioClipLoadTest, StereoStaysStereoAndMoreChannelsMixDownToMono) {
    // Writes 100 frames in which each channel holds value times its index, so a quad frame is 0,
    // 1000, 2000, 3000 and any swapped or dropped channel shows. A failed ASSERT leaves only this
    // lambda, not the test.
    auto write = [&](const char* name, int channels, int16_t value) {
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open((dir / "sounds" / name).string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<int16_t> frames(100 * channels);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = static_cast<int16_t>(value * static_cast<int>(i % channels));
        sf_writef_short(f, frames.data(), 100);
        sf_close(f);
    };
    write("stereo.wav", 2, 1000);
    write("quad.wav", 4, 1000);
    Resources::SetRoots({dir});
    AudioClipPtr stereo = AudioClip::Load("sounds/stereo"), quad = AudioClip::Load("sounds/quad");
    ASSERT_NE(stereo, nullptr);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(stereo->channels(), 2);
    // samples() counts frames, not single values: 100 for stereo, although 200 numbers are stored
    // interleaved. Index 1 below is therefore the second channel of the first frame.
    EXPECT_EQ(stereo->samples(), 100);
    EXPECT_EQ(stereo->ReadSamples()[1], 1000);
    EXPECT_NEAR(stereo->length(), 100.f / 22050.f, 1e-6);
    EXPECT_EQ(quad->channels(), 1);
    EXPECT_EQ(quad->samples(), 100);
    // The mixdown is the average, 6000 / 4 = 1500, not the sum.
    EXPECT_EQ(quad->ReadSamples()[0], (0 + 1000 + 2000 + 3000) / 4);
}

}  // namespace
}  // namespace vx
