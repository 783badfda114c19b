/*
 * Plays clips through the audio output in record mode, reads the written WAV back and judges it by
 * loudness in time windows or by its bytes. Time moves only through Audio::Advance, so a
 * recording's length follows from the steps taken and not from the wall clock. The output is
 * shared by the whole process: each test opens it, creates its speaker, advances, then calls
 * Scene::ResetAll and Audio::Shutdown. A recording is read back only after that shutdown.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace vx {
namespace {

// The length is rounded, not truncated: 0.2 s gives 8820 samples. A peak of 16000 out of 32767 is
// an RMS of about 0.35, well above the 0.1 the tests ask for.
AudioClipPtr Tone(float seconds, float hz) {
    const int rate = 44100;
    std::vector<int16_t> pcm(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(16000 * std::sin(2 * 3.14159265 * hz * static_cast<double>(i) / rate));
    return AudioClip::FromSamples("tone", std::move(pcm), rate);
}

// Samples are interleaved, so every info.channels-th value is the left one. If the file cannot be
// opened the result is empty and rate stays as the caller set it, which is why callers start it at
// 0.
std::vector<float> ReadLeft(const std::filesystem::path& file, int& rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> all(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    rate = info.samplerate;
    std::vector<float> left(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < left.size(); ++i) left[i] = all[i * info.channels];
    return left;
}

// Measures from `from` up to but not including `to`, in seconds, cut at the end of the data. An
// empty window gives 0, the same as silence, so check the recording's length before trusting a
// silent result.
float Rms(const std::vector<float>& s, float from, float to, int rate) {
    size_t a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += s[i] * s[i];
    return b > a ? static_cast<float>(std::sqrt(sum / (b - a))) : 0.f;
}

// A short scripted sequence in 20 ms frames: a tone for 0.1 s, paused for 0.2 s, then its last 0.1 s, then
// nothing. In the background the output opens on a worker while the clip is made.
void PlaySequence(const std::filesystem::path& wav, bool inBackground = false) {
    // A failed ASSERT leaves only this function, and the calling test goes on.
    if (inBackground)
        Audio::InitInBackground(AudioMode::Record, wav);
    else
        ASSERT_TRUE(Audio::Init(AudioMode::Record, wav));
    GameObject& go = GameObject::Create("speaker");
    auto& s = go.AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = Tone(0.2f, 440.f);
    s.Play();
    // Each step is 882 samples, so 25 make 22050. The pause comes before step 5 (0.1 s) and the
    // resume before step 15 (0.3 s); the tone's second half then ends at 0.4 s, leaving 0.1 s of
    // silence.
    for (int frame = 0; frame < 25; ++frame) {
        if (frame == 5) s.Pause();
        if (frame == 15) s.UnPause();
        Audio::Advance(0.02f);
    }
    EXPECT_EQ(Audio::recordedFrames(), 22050u);
    Scene::ResetAll();
    Audio::Shutdown();
}

class AudioRecordTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& f : files) std::filesystem::remove(f);
    }
    // The process id keeps test processes running side by side off each other's files. Every path
    // handed out is remembered for TearDown, which also runs after a failed assertion.
    std::filesystem::path TempWav(const char* name) {
        files.push_back(std::filesystem::temp_directory_path() /
                        (std::string("vx_") + name + "_" + std::to_string(::getpid()) + ".wav"));
        return files.back();
    }
    std::vector<std::filesystem::path> files;
};

TEST_F(AudioRecordTest, RecordingFollowsTheFrameClockAndHoldsWhatPlayed) {
    const auto wav = TempWav("record");
    PlaySequence(wav);
    int rate = 0;
    std::vector<float> left = ReadLeft(wav, rate);
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(left.size(), 22050u);  // exactly 25 frames of 20 ms
    // Inner windows, clear of the edges of each part.
    EXPECT_GT(Rms(left, 0.01f, 0.09f, rate), 0.1f) << "the tone plays";
    EXPECT_LT(Rms(left, 0.12f, 0.28f, rate), 0.001f) << "silent while paused";
    EXPECT_GT(Rms(left, 0.31f, 0.39f, rate), 0.1f) << "the rest after resuming";
    EXPECT_LT(Rms(left, 0.42f, 0.5f, rate), 0.001f) << "silent once the clip has ended";
}

TEST_F(AudioRecordTest, RecordingIsTheSameOnEveryRunHoweverTheOutputWasOpened) {
    const auto a = TempWav("first"), b = TempWav("second"), c = TempWav("background");
    PlaySequence(a);
    PlaySequence(b);
    PlaySequence(c, true);
    auto bytes = [](const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
    };
    // Unreadable files would all give empty vectors and compare equal, so the size is checked
    // first.
    const std::vector<char> da = bytes(a);
    ASSERT_GT(da.size(), 44u);
    EXPECT_TRUE(da == bytes(b));
    EXPECT_TRUE(da == bytes(c)) << "opened on a worker, the same sound";
}

// Muted and headless runs open no output: a clip from a file keeps no samples then, and one that opens later
// decodes the file again and plays it.
TEST_F(AudioRecordTest, ClipLoadedWithoutAnOutputKeepsNoSamplesAndSoundsOnceOneOpens) {
    // Start with no output open and no cached clip, whatever ran earlier in this process.
    Audio::Shutdown();
    AudioClip::ClearCache();
    AudioClipPtr coin = AudioClip::Load("sounds/coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->data().empty());
    const std::vector<int16_t> decoded = coin->ReadSamples();
    ASSERT_EQ(decoded.size(), static_cast<size_t>(coin->samples() * coin->channels()));
    EXPECT_TRUE(std::any_of(decoded.begin(), decoded.end(), [](int16_t v) { return v != 0; }));

    const auto wav = TempWav("opened_later");
    ASSERT_TRUE(Audio::Init(AudioMode::Record, wav));
    EXPECT_TRUE(coin->data().empty()) << "the output holds its own copy";
    GameObject& go = GameObject::Create("speaker");
    auto& s = go.AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = coin;
    s.Play();
    for (int frame = 0; frame < 5; ++frame) Audio::Advance(0.02f);
    Scene::ResetAll();
    Audio::Shutdown();
    int rate = 0;
    const std::vector<float> left = ReadLeft(wav, rate);
    EXPECT_GT(Rms(left, 0.f, 0.1f, rate), 0.01f);
    coin.reset();
    AudioClip::ClearCache();
}

TEST_F(AudioRecordTest, UnwritableRecordingLeavesTheGameRunning) {
    // Init succeeds even though the file cannot be created: the source keeps playing, halfway
    // through its 0.1 s clip here, while the recorded count stays 0.
    ASSERT_TRUE(Audio::Init(AudioMode::Record, "/nonexistent-dir/x.wav"));
    GameObject& go = GameObject::Create("speaker");
    auto& s = go.AddComponent<AudioSource>();
    s.clip = Tone(0.1f, 440.f);
    s.Play();
    Audio::Advance(0.05f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(Audio::recordedFrames(), 0u);
    Scene::ResetAll();
    Audio::Shutdown();
}

}  // namespace
}  // namespace vx
