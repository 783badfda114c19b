#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "scenes/EngineSetup.h"
#include "scenes/SoundManagerBuilder.h"
#include "services/SoundManager.h"

namespace vx {

namespace {

// Menu values by number, as the menus define them: MainMenu is 0, Cars is 2.
const Menus kMainMenu = static_cast<Menus>(0), kCars = static_cast<Menus>(2);

// A headless engine with the null audio output and a fresh store (or the given data folder, to restart on
// it).
class SoundManagerTest : public ::testing::Test {
protected:
    void Start(std::optional<std::filesystem::path> dataDir = std::nullopt) {
        Stop();
        EngineOptions o;
        o.headless = true;
        o.dataDir = dataDir;
        EngineSetup::Start(o);
        running = true;
        Audio::Init(AudioMode::Null);
    }
    void Stop() {
        if (running) EngineSetup::Stop();
        running = false;
    }
    void SetUp() override { Start(); }
    void TearDown() override {
        Stop();
        Audio::Shutdown();
    }
    // Builds the manager the way a scene does.
    SoundManager& Build() {
        Scene::BeginBuild();
        BuildSoundManager();
        Scene::EndBuild();
        EXPECT_NE(SoundManager::instance, nullptr);
        return *SoundManager::instance;
    }
    bool running = false;
};

// One pass of the acceleration clip should last as long as the gear: pitch = clip length / gear duration, and
// the gears get longer as the acceleration halves at each shift. Driven by the car's own shift rule.
TEST_F(SoundManagerTest, EnginePitchStepsDownAsEachGearLasts) {
    SoundManager& sm = Build();
    sm.SetEngineType(EngineType::L4);
    ASSERT_NE(sm.carEngine->clip, nullptr);
    const float length = sm.carEngine->clip->length();
    ASSERT_FLOAT_EQ(length, 5.f);

    Time::deltaTime = 0.02f;
    const float maxSpeed = 1.1f;
    float carSpeed = 0.5f, acceleration = 0.0006f, gear = 1;
    sm.SetAccelerationPitch(maxSpeed, carSpeed, acceleration, 0);
    EXPECT_NEAR(sm.carEngine->pitch, 1.5f, 1e-4);  // 5 s over (0.1 / 0.0006) steps of 20 ms
    sm.CarAccelerateSound();
    EXPECT_TRUE(sm.carEngine->loop);
    EXPECT_TRUE(sm.carEngine->isPlaying());

    // Hand-computed: the acceleration after each shift and the gear it sets.
    const float expected[] = {1.385f, 1.1975f, 0.97875f, 0.744375f, 0.5021875f};
    std::vector<float> pitches;
    for (int step = 0; step < 2000 && carSpeed < maxSpeed; ++step) {
        const float gap = maxSpeed - carSpeed;
        if (gap < (maxSpeed - 0.5f) * (6 - gear) / 6) {
            acceleration = (gap * 0.001f + acceleration) * 0.5f;
            gear += 1;
            sm.SetAccelerationPitch(maxSpeed, 0.5f, acceleration, 0.01f);
            pitches.push_back(sm.carEngine->pitch);
            if (gear == 6) sm.AccelerationLoop();
        }
        carSpeed += acceleration;
    }
    ASSERT_EQ(pitches.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(pitches[i], expected[i], 2e-3) << "shift to gear " << i + 2;

    // Top gear: the steady loop from its start, at the last shift's pitch.
    ASSERT_NE(sm.carEngine->playingClip(), nullptr);
    EXPECT_EQ(sm.carEngine->playingClip()->name(), "sounds/engine_l4_loop");
    EXPECT_EQ(sm.carEngine->time(), 0.f);
    EXPECT_EQ(sm.carEngine->pitch, pitches.back());

    sm.StopEngineSound();
    EXPECT_FALSE(sm.carEngine->isPlaying());
}

// Top gear is no flat drone: the loop's pitch and loudness move a little around the last shift's, more and lower
// when the car is steered hard (load), never by more than the allowed range; before top gear nothing moves.
TEST_F(SoundManagerTest, TopGearEngineLivesWithinItsPitchRange) {
    SoundManager& sm = Build();
    sm.SetEngineType(EngineType::L4);
    Time::deltaTime = 0.02f;
    sm.SetAccelerationPitch(1.1f, 0.5f, 0.0006f, 0);
    sm.CarAccelerateSound();
    const float accelPitch = sm.carEngine->pitch, volume = sm.carEngine->volume;
    sm.EngineLife(0.2f, 0.02f);
    EXPECT_EQ(sm.carEngine->pitch, accelPitch);
    EXPECT_EQ(sm.carEngine->volume, volume);

    sm.SetAccelerationPitch(1.1f, 0.5f, 0.0003f, 0.01f);
    sm.AccelerationLoop();
    const float rule = sm.carEngine->pitch;
    struct Heard {
        float lowPitch = 1e9f, highPitch = 0, meanPitch = 0, meanVolume = 0;
    };
    auto drive = [&](float heading) {
        Heard h;
        const int frames = 500;
        for (int f = 0; f < frames; ++f) {
            sm.EngineLife(heading, 0.02f);
            const float p = sm.carEngine->pitch;
            h.lowPitch = std::min(h.lowPitch, p), h.highPitch = std::max(h.highPitch, p);
            h.meanPitch += p / frames, h.meanVolume += sm.carEngine->volume / frames;
        }
        return h;
    };
    const Heard straight = drive(0), turning = drive(0.2f);
    for (const Heard& h : {straight, turning}) {
        EXPECT_GE(h.lowPitch, rule * (1 - SoundManager::kLifePitchRange) - 1e-6f);
        EXPECT_LE(h.highPitch, rule * (1 + SoundManager::kLifePitchRange) + 1e-6f);
    }
    EXPECT_GT(straight.highPitch - straight.lowPitch, rule * 0.005f) << "the pitch does not move";
    EXPECT_LT(turning.meanPitch, straight.meanPitch);
    EXPECT_GT(turning.meanVolume, straight.meanVolume * 1.05f);

    // A new run starts from the engine's own volume again.
    sm.StopEngineSound();
    EXPECT_EQ(sm.carEngine->volume, volume);
}

TEST_F(SoundManagerTest, EngineTypeSelectsItsClipsAndUnknownValuesChangeNothing) {
    SoundManager& sm = Build();
    const struct {
        EngineType type;
        const char* accelerate;
        const char* loop;
    } cases[] = {{EngineType::L4, "sounds/engine_l4_accel", "sounds/engine_l4_loop"},
                 {EngineType::L6, "sounds/engine_l6_accel", "sounds/engine_l6_loop"},
                 {EngineType::V8, "sounds/engine_v8_accel", "sounds/engine_v8_loop"}};
    for (const auto& c : cases) {
        sm.SetEngineType(c.type);
        EXPECT_EQ(sm.carEngine->clip->name(), c.accelerate);
        EXPECT_EQ(sm.currentCarEngineLoop->name(), c.loop);
    }
    for (int bad : {3, -1, 100}) {
        sm.SetEngineType(static_cast<EngineType>(bad));
        EXPECT_EQ(sm.carEngine->clip->name(), "sounds/engine_v8_accel");
        EXPECT_EQ(sm.currentCarEngineLoop->name(), "sounds/engine_v8_loop");
    }
}

TEST_F(SoundManagerTest, MuteIsSavedAndComesBackMutedAfterARestart) {
    const auto dir = std::filesystem::temp_directory_path() / ("vx_sound_mute_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto sources = [](SoundManager& sm) {
        return std::vector<AudioSource*>{sm.crashSound, sm.carSound, sm.buttonSource, sm.carEngine};
    };

    Start(dir);
    {
        SoundManager& sm = Build();
        // First start: not muted, and the key is written.
        EXPECT_FALSE(sm.IsMute());
        ASSERT_TRUE(PlayerPrefs::HasKey("Mute"));
        EXPECT_EQ(PlayerPrefs::GetInt("Mute", -1), 0);
        for (AudioSource* s : sources(sm)) EXPECT_FALSE(s->mute);
        sm.Mute();
        EXPECT_TRUE(sm.IsMute());
        EXPECT_EQ(PlayerPrefs::GetInt("Mute"), 1);
        for (AudioSource* s : sources(sm)) EXPECT_TRUE(s->mute);
    }

    Start(dir);  // the application restarts on the same saved progress
    {
        SoundManager& sm = Build();
        EXPECT_TRUE(sm.IsMute());
        for (AudioSource* s : sources(sm)) EXPECT_TRUE(s->mute);
        sm.Mute();
        EXPECT_FALSE(sm.IsMute());
        EXPECT_EQ(PlayerPrefs::GetInt("Mute"), 0);
        for (AudioSource* s : sources(sm)) EXPECT_FALSE(s->mute);
    }
    Stop();
    std::filesystem::remove_all(dir);
}

TEST_F(SoundManagerTest, MainMenuTuneTakesOverAndOnlyStopCarSoundClearsIt) {
    SoundManager& sm = Build();
    EXPECT_FLOAT_EQ(sm.carSound->volume, 0.1f);
    AudioClipPtr menuTune = LoadSound("Tune/Menu"), mapTune = LoadSound("Tune/Cruise");
    ASSERT_TRUE(menuTune && mapTune);

    sm.PlayCarSound(mapTune);
    EXPECT_TRUE(sm.IsLevelSound());
    EXPECT_FALSE(sm.IsMainMenuSound());
    Audio::Advance(1.f);

    // A menu other than the main menu plays the clip but leaves the flags alone.
    sm.MenuSound(menuTune, kCars);
    EXPECT_TRUE(sm.IsLevelSound());
    EXPECT_FALSE(sm.IsMainMenuSound());
    EXPECT_EQ(sm.carSound->playingClip(), menuTune.get());
    EXPECT_EQ(sm.carSound->time(), 0.f);

    // The main menu replaces a map tune with its own.
    sm.PlayCarSound(mapTune);
    sm.MenuSound(menuTune, kMainMenu);
    EXPECT_FALSE(sm.IsLevelSound());
    EXPECT_TRUE(sm.IsMainMenuSound());
    EXPECT_EQ(sm.carSound->playingClip(), menuTune.get());

    sm.StopCarSound();
    EXPECT_FALSE(sm.IsLevelSound());
    EXPECT_FALSE(sm.IsMainMenuSound());
    EXPECT_FALSE(sm.carSound->isPlaying());
}

TEST_F(SoundManagerTest, PausingTheRunHoldsMusicAndEngineWhereTheyWere) {
    SoundManager& sm = Build();
    sm.SetEngineType(EngineType::L6);
    sm.PlayCarSound(LoadSound("Tune/Neon"));
    sm.CarAccelerateSound();
    Audio::Advance(1.f);
    sm.PauseCarSound();
    sm.PauseEngineSound();
    Audio::Advance(2.f);
    EXPECT_FALSE(sm.carSound->isPlaying());
    EXPECT_FALSE(sm.carEngine->isPlaying());
    EXPECT_NEAR(sm.carSound->time(), 1.f, 1e-4);
    EXPECT_NEAR(sm.carEngine->time(), 1.f, 1e-4);
    sm.ResumeCarSound();
    sm.ResumeEngineSound();
    Audio::Advance(0.5f);
    EXPECT_NEAR(sm.carSound->time(), 1.5f, 1e-4);
    EXPECT_NEAR(sm.carEngine->time(), 1.5f, 1e-4);
}

TEST_F(SoundManagerTest, EffectsPlayOnTheirSourcesAndRandomPicksReachEveryClip) {
    SoundManager& sm = Build();
    std::set<const AudioClip*> exhausts, geese;
    for (int i = 0; i < 200; ++i) {
        sm.PlayExhaustSound();
        exhausts.insert(sm.crashSound->lastOneShot());
        sm.PlayGooseCackle();
        geese.insert(sm.crashSound->lastOneShot());
        Audio::Advance(0.05f);
    }
    EXPECT_EQ(exhausts.size(), sm.exhaust.size());
    EXPECT_EQ(geese.size(), sm.gooseCackles.size());
    EXPECT_EQ(sm.crashSound->oneShotCount(), 400);
    EXPECT_EQ(sm.buttonSource->oneShotCount(), 0);

    AudioClipPtr coin = LoadSound("coin");
    sm.PlayButtonSound(coin);
    EXPECT_EQ(sm.buttonSource->lastOneShot(), coin.get());

    sm.crashSound->loop = true;
    sm.PlayCrashSound();
    EXPECT_FALSE(sm.crashSound->loop);
    EXPECT_EQ(sm.crashSound->playingClip(), sm.crashClip.get());
    EXPECT_TRUE(sm.crashSound->isPlaying());
}

// Every scene brings its own manager; the first one lives on with its music, later ones are gone after the
// frame.
TEST_F(SoundManagerTest, FirstManagerSurvivesSceneLoadsAndDuplicatesAreDestroyed) {
    SceneManager::Register("SoundA", [](Scene&) { BuildSoundManager(); });
    SceneManager::Register("SoundB", [](Scene&) { BuildSoundManager(); });
    ASSERT_TRUE(SceneManager::LoadNow("SoundA"));
    SoundManager* first = SoundManager::instance;
    ASSERT_NE(first, nullptr);
    first->MenuSound(LoadSound("Tune/Menu"), kMainMenu);
    Audio::Advance(0.5f);

    ASSERT_TRUE(SceneManager::LoadNow("SoundB"));
    Engine::Frame();  // one frame of 20 ms, which also moves the music on
    Audio::Advance(0.48f);
    EXPECT_EQ(SoundManager::instance, first);
    int managers = 0;
    for (Scene* s : {&Scene::Active(), &Scene::Persistent()})
        for (auto& go : s->objects())
            if (go->GetComponent<SoundManager>()) ++managers;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(&first->gameObject().scene(), &Scene::Persistent());
    EXPECT_TRUE(first->IsMainMenuSound());
    EXPECT_TRUE(first->carSound->isPlaying());
    EXPECT_NEAR(first->carSound->time(), 1.f, 1e-4);
}

// The names the game asks for must exist among the generated clips: the builder's, and every map tune of the
// data.
TEST(SoundClips, EveryClipTheGameNamesIsGenerated) {
    auto text = Resources::LoadText("data/maps.json");
    ASSERT_TRUE(text);
    std::set<std::string> names = {"Tune/Menu", "coin", "crash", "turbo_blow1", "perfect"};
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            for (auto& [key, value] : j.items()) {
                if (key == "levelSounds")
                    for (auto& n : value) names.insert(n.get<std::string>());
                else
                    collect(value);
            }
        } else if (j.is_array()) {
            for (auto& v : j) collect(v);
        }
    };
    collect(nlohmann::json::parse(*text));
    EXPECT_GT(names.size(), 6u);
    for (const std::string& n : names) EXPECT_NE(LoadSound(n), nullptr) << n;
}

}  // namespace
}  // namespace vx
