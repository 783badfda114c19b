// The --autoplay driver on City: it starts the run, keeps clear of obstacles, takes what lies in its lane and
// rides wall-tap walls; a long soak runs replays without the program failing.
#include "app/AutoPilot.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "run/CarController.h"
#include "support/track_fixture.h"

namespace vx::test {
namespace {

struct DriveLog {
    int crashes = 0;
    long frames = 0;
    int bestScore = 0;
    long wallTapWins = 0;
};

DriveLog Drive(CityTrack& city, long frames) {
    AutoPilot* pilot = AutoPilot::Attach();
    EXPECT_NE(pilot, nullptr);
    DriveLog log;
    bool wasCrashed = false;
    for (long i = 0; i < frames; ++i) {
        city.harness.Step();
        ++log.frames;
        TrackSpawner* sp = TrackSpawner::instance;
        GameManager* gm = GameManager::instance;
        if (!sp || !gm || !sp->currentCar) continue;
        const bool crashed = !sp->currentCar->activeInHierarchy();
        if (crashed && !wasCrashed) ++log.crashes;
        wasCrashed = crashed;
        log.bestScore = std::max(log.bestScore, gm->score);
        log.wallTapWins = std::max(log.wallTapWins, sp->wallTapWins);
    }
    return log;
}

TEST(AutoPilot, PlaysLikeADecentPlayer) {
    CityTrack city;
    const DriveLog log = Drive(city, 50 * 600);  // ten minutes of game time
    std::printf("autopilot 10 min: crashes %d, best score %d, wall-tap wins %ld, replays %ld\n", log.crashes,
                log.bestScore, log.wallTapWins, AutoPilot::instance->replays);
    // It starts, scores by passing obstacles, wins wall taps, and replays after each crash.
    EXPECT_GT(log.bestScore, 150);
    EXPECT_GE(log.wallTapWins, 1);
    EXPECT_GE(AutoPilot::instance->replays, log.crashes - 1);
    EXPECT_LT(log.crashes, 40);
    Destroy(AutoPilot::instance->gameObject());
    city.harness.Step();
}

// Half an hour of replays: every reload builds a fresh ring and the driver carries on.
TEST(AutoPilot, LongSoakKeepsPlaying) {
    CityTrack city;
    const DriveLog log = Drive(city, 50 * 1800);
    TrackSpawner& sp = *TrackSpawner::instance;
    EXPECT_GT(AutoPilot::instance->replays, 0);
    EXPECT_EQ(sp.roadIndexes.size(), 13u);
    int shown = 0;
    for (auto& r : sp.roads) shown += r.road->activeSelf();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(log.frames, 50 * 1800);
    Destroy(AutoPilot::instance->gameObject());
    city.harness.Step();
}

}  // namespace
}  // namespace vx::test
