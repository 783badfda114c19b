// A car raced on a map it was not set up for (the starter car on Desert or Port, as `--scene` and the render
// benchmark do) brings fewer obstacle templates than the map's ring uses: the ring is filled from the ones it has.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

#include "support/track_fixture.h"

namespace vx::test {
namespace {

TEST(ShortTemplateRing, FillsEverySlotFromTheCarsTemplatesWithoutAnError) {
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.push_back(sink);
    struct Case {
        Levels map;
        int races;
        std::size_t slots;
    };
    for (const Case& c : {Case{Levels::Desert, 0, 5}, Case{Levels::Desert, 6, 6}, Case{Levels::Port, 0, 8}}) {
        SCOPED_TRACE(LevelName(c.map));
        SCOPED_TRACE(c.races);
        MapTrack track(c.map, 0, [&] { PlayerPrefs::SetInt("RaceCount", c.races); });
        TrackSpawner& sp = track.sp();
        ASSERT_EQ(sp.obstacleTemplates.size(), 1u);
        ASSERT_EQ(sp.obstacles.size(), c.slots);
        for (GameObject* o : sp.obstacles) {
            ASSERT_NE(o, nullptr);
            const auto at = std::find(sp.levelObstacles.begin(), sp.levelObstacles.end(), o);
            ASSERT_NE(at, sp.levelObstacles.end());
            EXPECT_EQ(sp.obstacleTemplateIndex[static_cast<std::size_t>(at - sp.levelObstacles.begin())], 0);
        }
    }
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    for (const std::string& line : sink->last_formatted()) EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
}

}  // namespace
}  // namespace vx::test
