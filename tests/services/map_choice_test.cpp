/*
 * Draws maps for a car again and again under each draw mode and compares the set that came up with
 * the expected set, so both a missing map and a forbidden one fail. The generator is seeded once,
 * before the table runs, so reordering the cases can change their draws. The scene name test uses
 * cars with a single map, which makes its result independent of chance.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"
#include "services/MapChoice.h"

namespace vx {
namespace {

LevelSettings CarOn(std::vector<Levels> maps) {
    LevelSettings car;
    car.carName = "Test";
    car.level = std::move(maps);
    return car;
}

// With a uniform draw over four maps, a given map stays unseen in 400 draws with probability
// 0.75^400, about 1e-50.
std::set<Levels> Reached(const LevelSettings& car, MapChoice::Draw draw) {
    // Broken lists log an error at every draw; a handful of draws shows the fallback.
    const int draws = car.level.empty() ? 3 : 400;
    std::set<Levels> seen;
    for (int i = 0; i < draws; ++i) seen.insert(MapChoice::Choose(car, draw));
    return seen;
}

TEST(MapChoice, WhichMapsEachStartPathReaches) {
    Random::InitState(3);
    using D = MapChoice::Draw;
    using L = Levels;
    struct Case {
        const char* what;
        std::vector<Levels> maps;
        D draw;
        std::set<Levels> reached;
    };
    // Four-map cars tell the modes apart: SkyRocks, at index 3, must turn up under AnyMap and stay
    // out under FirstThree.
    const Case cases[] = {
        {"one map, menus", {L::Rally}, D::AnyMap, {L::Rally}},
        {"one map, finish panel", {L::Rally}, D::FirstThree, {L::Rally}},
        {"three maps, menus", {L::Desert, L::Port, L::Wardesert}, D::AnyMap, {L::Desert, L::Port, L::Wardesert}},
        {"three maps, finish panel",
         {L::Desert, L::Port, L::Wardesert},
         D::FirstThree,
         {L::Desert, L::Port, L::Wardesert}},
        {"fourth map from the menus",
         {L::City, L::Bridge, L::Farmland, L::SkyRocks},
         D::AnyMap,
         {L::City, L::Bridge, L::Farmland, L::SkyRocks}},
        {"no fourth map from the finish panel",
         {L::City, L::Bridge, L::Farmland, L::SkyRocks},
         D::FirstThree,
         {L::City, L::Bridge, L::Farmland}},
        // Broken data must not read past the list.
        {"two maps, finish panel", {L::Touge, L::Rally}, D::FirstThree, {L::Touge, L::Rally}},
        {"no map at all", {}, D::AnyMap, {L::City}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Reached(CarOn(c.maps), c.draw), c.reached);
    }
}

TEST(MapChoice, SceneIsTheMapsName) {
    EXPECT_EQ(MapChoice::ChooseScene(CarOn({Levels::AuBeach}), MapChoice::Draw::AnyMap), "AuBeach");
    EXPECT_EQ(MapChoice::ChooseScene(CarOn({Levels::Formula1}), MapChoice::Draw::FirstThree), "Formula1");
}

}  // namespace
}  // namespace vx
