// The --autoplay driver: what it sees of the road (by tags and collider outlines), that its model of the car is
// the car, that its planner follows a winding road and tells pick-ups from hazards, and that it survives on City
// with the touch areas and with the keyboard.
#include "app/AutoPilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/DrivePlanner.h"
#include "app/TrackView.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "run/CarController.h"
#include "services/Levels.h"
#include "support/RacePlayer.h"
#include "support/track_fixture.h"

namespace vx::test {
namespace {

// --- What the driver sees ---------------------------------------------------------------------------------------

// A bare road: the track container turned as in a race (its y along the road, z up) and a car at the origin with
// the race car's collider. Test objects go under the container at (x across, y along).
struct Road {
    SceneHarness harness = SceneHarness::Empty();
    GameObject& container = GameObject::Create("MainRoad");
    GameObject& car = GameObject::Create("Car");
    BoxCollider& carBox = car.AddComponent<BoxCollider>();
    TrackView view;

    Road() {
        container.tag = "MainRoad";
        container.transform().SetLocalEulerAngles({-90, 0, 0});
        car.transform().SetPosition({0, 0.53f, 0});
        carBox.size = {1.75f, 1.6f, 3.8f};
        carBox.center = {0, 0.8f, 0};
        carBox.isTrigger = true;
    }
    // A box of the given size (x across, y along, z up), centred at (x, y) on the road and turned by `degrees`
    // about the vertical.
    GameObject& Box(const char* tag, float x, float y, glm::vec3 size, float degrees = 0, bool trigger = true) {
        auto& go = GameObject::Create(tag, &container.transform());
        go.tag = tag;
        go.transform().SetLocalPosition({x, y, size.z / 2});
        go.transform().SetLocalEulerAngles({0, 0, degrees});
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return go;
    }
    // The car `travel` along the road at lateral x with a heading.
    void PlaceCar(float x, float travel, float heading = 0) {
        car.transform().SetPosition({x, 0.53f, 0});
        car.transform().SetLocalRotation(glm::normalize(glm::quat(1, 0, heading, 0)));
        container.transform().SetPosition({0, 0, travel});
    }
    void Look(bool stageDecided = false, bool shieldOn = false) {
        view.Look(container.transform(), car, carBox, stageDecided, shieldOn, TrackView::WallRide{}, 1.1f);
    }
    // Whether a plane marks the cell of (x, y).
    static bool Marked(const TrackView& v, const std::array<TrackView::Mask, TrackView::kRows>& plane, float x,
                       float y) {
        const int r = v.RowOf(y), c = TrackView::CellOf(x);
        if (r < 0 || r >= TrackView::kRows || c < 0 || c >= TrackView::kCells) return false;
        return (plane[r][c >> 6] >> (c & 63)) & 1;
    }
};

TEST(TrackView, SortsTrackObjectsByTag) {
    struct Case {
        const char* tag;
        bool deadly, obstacle;
        TrackView::Pickup pickup;
    };
    const Case cases[] = {
        {"Obstacle", false, true, TrackView::Pickup::None},      {"Untagged", true, false, TrackView::Pickup::None},
        {"Something New", true, false, TrackView::Pickup::None}, {"Coin", false, false, TrackView::Pickup::Coin},
        {"Shield", false, false, TrackView::Pickup::Shield},     {"Hiding", false, false, TrackView::Pickup::Hiding},
        {"Turn360", false, false, TrackView::Pickup::Turn360},   {"Zombie", false, false, TrackView::Pickup::Smash},
        {"Snowman", false, false, TrackView::Pickup::Smash},     {"Ball", false, false, TrackView::Pickup::Ball},
    };
    for (const Case& c : cases) {
        Road road;
        road.Box(c.tag, 3, 40, {2, 2, 2});
        road.Look();
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Road::Marked(road.view, road.view.deadly, 3, 40), c.deadly);
        EXPECT_EQ(Road::Marked(road.view, road.view.obstacle, 3, 40), c.obstacle);
        EXPECT_EQ(road.view.rewardCount, c.pickup == TrackView::Pickup::None ? 0 : 1);
        if (road.view.rewardCount == 1) {
            EXPECT_EQ(road.view.rewards[0].pickup, c.pickup);
        }
        // Nothing beside it or far along the road.
        EXPECT_FALSE(Road::Marked(road.view, road.view.deadly, -3, 40));
        EXPECT_FALSE(Road::Marked(road.view, road.view.obstacle, 3, 60));
    }
}

TEST(TrackView, IgnoresWhatTheCarCannotMeet) {
    Road road;
    road.Box("Obstacle", 0, 30, {2, 2, 2}).SetActive(false);
    road.Box("Obstacle", 4, 30, {2, 2, 2}).GetComponent<BoxCollider>()->SetEnabled(false);
    // Parked above the road, and left behind.
    road.Box("Obstacle", -4, 30, {2, 2, 2}).transform().SetLocalPosition({-4, 30, 100});
    road.Box("Obstacle", 0, -30, {2, 2, 2});
    road.Look();
    for (float x : {-4.f, 0.f, 4.f}) EXPECT_FALSE(Road::Marked(road.view, road.view.obstacle, x, 30)) << x;
    EXPECT_EQ(road.view.seenColliders, 0);
}

TEST(TrackView, DrawsTurnedOutlinesAsTheyLie) {
    Road road;
    // A 20-long wall turned 45 degrees: it crosses the road from (-7, 23) to (7, 37).
    road.Box("Untagged", 0, 30, {0.5f, 20, 2}, -45);
    road.Look();
    const TrackView& v = road.view;
    EXPECT_TRUE(Road::Marked(v, v.deadly, -6, 24));
    EXPECT_TRUE(Road::Marked(v, v.deadly, 0, 30));
    EXPECT_TRUE(Road::Marked(v, v.deadly, 6, 36));
    // The corners of its bounding box stay free.
    EXPECT_FALSE(Road::Marked(v, v.deadly, 6, 24));
    EXPECT_FALSE(Road::Marked(v, v.deadly, -6, 36));
}

TEST(TrackView, WallTapWallIsOpenUntilItsStageIsDecided) {
    struct Case {
        float from, to;  // the wall's stretch of road; the car is at 0
        bool decided;
        bool open;
    };
    const Case cases[] = {
        {-20, 190, false, true},  // the zone the car is in, stage open: ride it
        {-20, 190, true, false},  // that zone decided: its wall kills
        {60, 270, true, true},    // a zone ahead opens when it begins, whatever the last one did
    };
    for (const Case& c : cases) {
        Road road;
        road.Box("Wall Tap", 13.35f, (c.from + c.to) / 2, {2.3f, c.to - c.from, 1.6f});
        road.Look(c.decided);
        const float y = std::max(c.from, 0.f) + 10;
        EXPECT_EQ(Road::Marked(road.view, road.view.ride, 13, y), c.open) << c.from << " " << c.decided;
        EXPECT_EQ(Road::Marked(road.view, road.view.deadly, 13, y), !c.open) << c.from << " " << c.decided;
    }
}

// --- The planner ------------------------------------------------------------------------------------------------

// The touch car at top speed, as the model drives it.
CarModel TouchCar() {
    CarModel m;
    m.speed = 1.1f;
    m.rotateSpeed = 1.f / 60;
    m.lateralFactor = 2;
    return m;
}

// Whether two rectangles in the road plane (centre, half sizes, angle) overlap: separating axes.
bool Overlap(glm::vec2 ca, glm::vec2 ha, float aa, glm::vec2 cb, glm::vec2 hb, float ab) {
    const glm::vec2 axes[4] = {{std::cos(aa), std::sin(aa)},
                               {-std::sin(aa), std::cos(aa)},
                               {std::cos(ab), std::sin(ab)},
                               {-std::sin(ab), std::cos(ab)}};
    for (const glm::vec2& n : axes) {
        const float ra = std::abs(ha.x * glm::dot(axes[0], n)) + std::abs(ha.y * glm::dot(axes[1], n));
        const float rb = std::abs(hb.x * glm::dot(axes[2], n)) + std::abs(hb.y * glm::dot(axes[3], n));
        if (std::abs(glm::dot(cb - ca, n)) > ra + rb) return false;
    }
    return true;
}

TEST(DrivePlanner, FollowsAWindingRoad) {
    Road road;
    // An S-bending road 14 wide between walls of short turned pieces, for 700 units.
    struct Piece {
        glm::vec2 centre;
        float angle;
    };
    std::vector<Piece> pieces;
    auto middle = [](float y) { return 8 * std::sin(y * 2 * 3.14159265f / 240); };
    for (float y = -20; y < 700; y += 10) {
        const float x0 = middle(y), x1 = middle(y + 10);
        const float angle = std::atan2(x1 - x0, 10.f);
        for (float side : {-1.f, 1.f}) {
            const glm::vec2 centre{(x0 + x1) / 2 + side * 7.8f, y + 5};
            road.Box("Untagged", centre.x, centre.y, {1.5f, 10.5f, 1.5f}, -glm::degrees(angle));
            pieces.push_back({centre, angle});
        }
    }
    const CarModel model = TouchCar();
    // The car's rectangle (1.75 x 3.8, turned by twice the angle of its heading, its far end towards -x for a
    // positive heading, as the race car's box lies on the road) against the wall pieces.
    auto hitsWall = [&](const CarState& s) {
        const float yaw = 2 * std::atan(s.heading);
        for (const Piece& p : pieces)
            if (std::abs(p.centre.y - s.y) < 12 &&
                Overlap({s.x, s.y}, {0.875f, 1.9f}, yaw, p.centre, {0.75f, 5.25f}, -p.angle))
                return true;
        return false;
    };
    // The road bends enough that a car going straight meets a wall.
    {
        CarState straight;
        straight.speed = model.speed;
        while (straight.y < 600 && !hitsWall(straight)) DrivePlanner::Step(model, straight, 0);
        ASSERT_LT(straight.y, 100);
    }
    DrivePlanner planner;
    CarState s;
    s.speed = model.speed;
    DrivePlanner::Plan plan;
    int sincePlan = 1000;
    for (int step = 0; s.y < 600; ++step) {
        if (sincePlan >= 8) {
            road.PlaceCar(s.x, s.y, s.heading);
            road.Look();
            s.x = road.view.car.x;
            plan = planner.Search(road.view, model, s);
            sincePlan = 0;
        }
        DrivePlanner::Step(model, s,
                           DrivePlanner::Control(static_cast<DrivePlanner::Move>(plan.moves[sincePlan]), model, s));
        ++sincePlan;
        ASSERT_FALSE(hitsWall(s)) << "hit the wall at travel " << s.y << ", x " << s.x;
        ASSERT_LT(step, 2000);
    }
}

// A zombie (good to hit), an obstacle (deadly) and a 360 pick-up, each in the same place a little beside the car's
// line: the planned path drives through the zombie and around the obstacle, and through the 360 only while spins are
// worth taking (the keyboard car passes them up).
TEST(DrivePlanner, HitsWhatIsGoodToHitAndAvoidsTheRest) {
    struct Case {
        const char* tag;
        bool takeSpins, through;
    };
    const Case cases[] = {
        {"Zombie", true, true},    {"Obstacle", true, false}, {"Turn360", true, true},
        {"Turn360", false, false}, {"Zombie", false, true},
    };
    for (const Case& c : cases) {
        Road road;
        road.Box(c.tag, 2, 40, {1.2f, 1.2f, 2});
        road.PlaceCar(0, 0);
        road.Look();
        DrivePlanner planner;
        planner.takeSpins = c.takeSpins;
        const CarModel model = TouchCar();
        CarState s;
        s.speed = model.speed;
        const DrivePlanner::Plan& plan = planner.Search(road.view, model, s);
        EXPECT_EQ(plan.survived, plan.steps) << c.tag;
        // Where the path is when it passes the object.
        CarState at = s;
        for (int k = 0; k < plan.steps && at.y < 40; ++k)
            DrivePlanner::Step(model, at,
                               DrivePlanner::Control(static_cast<DrivePlanner::Move>(plan.moves[k]), model, at));
        const bool through = std::abs(at.x - 2) < 0.6f + 0.875f;
        EXPECT_EQ(through, c.through) << c.tag << (c.takeSpins ? "" : " (spins not taken)") << " passed at x " << at.x;
    }
}

// A road split in two lanes by a long divider that ends shortly before the far end of what is in sight: from a lane
// the car gets through, but only to that lane's half of the far road; before the divider it still has both. The
// keyboard car, which crosses the road slowly, plans by this; for the touch car it is not worked out.
TEST(DrivePlanner, KnowsWhereAWayRoundStaysOnBothSides) {
    Road road;
    for (float x : {-12.5f, 12.5f}) road.Box("Untagged", x, 90, {1, 220, 2});
    road.Box("Untagged", 0, 115, {6, 122, 2});
    // The farthest obstacle closes the divider: the far end of the view lies a little beyond it.
    road.Box("Obstacle", 0, 177, {6, 2, 2});
    road.PlaceCar(0, 0);
    road.Look();
    CarModel model;
    model.keyboard = true;
    model.speed = 1.5f;
    model.lateralFactor = 1;
    CarState s;
    s.x = road.view.car.x;
    s.y = road.view.car.y;
    s.speed = model.speed;
    struct Case {
        float x, y;
        bool viable, bothSides;
    };
    const Case cases[] = {
        {0, 0, true, true},      // before the divider: either lane
        {-7, 100, true, false},  // in a lane: through, on its own side only
        {7, 100, true, false},   //
        {0, 100, false, false},  // in the divider
    };
    DrivePlanner planner;
    planner.keepBothSides = true;
    planner.Search(road.view, model, s);
    for (const Case& c : cases) {
        EXPECT_EQ(planner.Viable(road.view, c.x, c.y, 0), c.viable) << c.x << " " << c.y;
        EXPECT_EQ(planner.BothSides(road.view, c.x, c.y, 0), c.bothSides) << c.x << " " << c.y;
    }
    planner.keepBothSides = false;
    planner.Search(road.view, model, s);
    EXPECT_TRUE(planner.BothSides(road.view, -7, 100, 0));
}

// --- On City ----------------------------------------------------------------------------------------------------

struct Race {
    double seconds = 0;  // game time from the start to the crash (or the cap)
    long lineMisses = 0, plans = 0;
};

// One race from the start tap to the crash, at most `cap` seconds of game time.
Race RaceOn(std::string_view scene, uint32_t seed, bool keyboard, double cap) {
    Application::useKeyboard = keyboard;
    Race race;
    {
        SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = seed});
        test::MakeRegularPlayer();
        h.Load(scene);
        AutoPilot::Attach();
        h.StepUntil(test::CarIsRacing, 300);
        long steps = 0;
        while (test::CarIsRacing() && steps < static_cast<long>(cap / 0.02)) {
            h.Step();
            if (Time::timeScale > 0) ++steps;
        }
        race.seconds = static_cast<double>(steps) * 0.02;
        race.lineMisses = AutoPilot::instance->lineMisses;
        race.plans = AutoPilot::instance->plans;
        Destroy(AutoPilot::instance->gameObject());
        h.Step();
    }
    Application::useKeyboard = false;
    return race;
}

// Three seeds, two and a half minutes each at most. Before this driver, races ended within 10 to 40 seconds (the
// keyboard's within 5 to 15); a regression to that shows here. The driver's model of the car is exact: the car never
// leaves the predicted line.
TEST(AutoPilot, SurvivesOnCityWithBothControllers) {
    for (bool keyboard : {false, true}) {
        double total = 0, shortest = 1e9;
        for (uint32_t seed : {1u, 2u, 3u}) {
            const Race r = RaceOn("City", seed, keyboard, 150);
            total += r.seconds;
            shortest = std::min(shortest, r.seconds);
            EXPECT_GT(r.plans, 100) << seed;
            EXPECT_EQ(r.lineMisses, 0) << "the car left the predicted line; seed " << seed;
        }
        std::printf("City, %s: %.0f s of 450 raced, shortest race %.0f s\n", keyboard ? "keyboard" : "touch", total,
                    shortest);
        EXPECT_GE(total, keyboard ? 180 : 300) << (keyboard ? "keyboard" : "touch");
        EXPECT_GE(shortest, keyboard ? 15 : 30) << (keyboard ? "keyboard" : "touch");
    }
}

// Every map, read by the same tags and outlines: winding roads, smashable zombies and snowmen, balls, the maps'
// own obstacles. A minute of each, with the touch areas.
TEST(AutoPilot, PlaysEveryMap) {
    for (Levels level : AllLevels()) {
        const Race r = RaceOn(LevelName(level), 1, false, 60);
        std::printf("%s: %.0f s\n", std::string(LevelName(level)).c_str(), r.seconds);
        EXPECT_GE(r.seconds, 30) << LevelName(level);
        EXPECT_EQ(r.lineMisses, 0) << LevelName(level);
    }
}

struct DriveLog {
    int crashes = 0;
    long frames = 0;
    int bestScore = 0;
    long wallTapWins = 0;
};

DriveLog Drive(CityTrack& city, long frames, long crashEvery = 0) {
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
        // The test (not the driver) ends a race now and then: a wall across the road just ahead of the car.
        if (crashEvery > 0 && i % crashEvery == crashEvery - 1 && !crashed && gm->isGameStarted) {
            auto& wall = GameObject::Create("TestWall", sp->roadPos);
            wall.transform().SetLocalPosition({0, sp->RoadTravel() + 4, 1});
            auto& box = wall.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = {40, 1, 2};
        }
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

// Half an hour of play, with a race ended every five minutes: every reload builds a fresh ring and the driver
// carries on.
TEST(AutoPilot, LongSoakKeepsPlaying) {
    CityTrack city;
    const DriveLog log = Drive(city, 50 * 1800, 50 * 300);
    TrackSpawner& sp = *TrackSpawner::instance;
    EXPECT_GE(log.crashes, 5);
    EXPECT_GE(AutoPilot::instance->replays, log.crashes - 1);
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
