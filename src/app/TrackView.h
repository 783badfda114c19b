#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>

namespace vx {

class BoxCollider;
class Collider;
class GameObject;
class Transform;

// What the demo driver sees of the road ahead, the way a player's eyes would: the shown colliders under the track
// container (the object tagged "MainRoad"), sorted by their tags into what kills the car, what a shield absorbs,
// what is worth driving through and the wall-tap walls, drawn into a grid in the container's frame (x across the
// road, y along it). Nothing here reads a spawner's lists or plans, so a new map's track objects are seen as long
// as they carry colliders and the usual tags: "Obstacle" and unknown tags are deadly; "Coin", "Shield", "Hiding",
// "Turn360", "Zombie", "Snowman" and "Ball" are fine; "Wall Tap" walls may be ridden while their stage is open.
//
// Every hazard is drawn grown along the road by half the car's half length, at least by a step's travel, and by a
// small margin all round, so that the planner checks the car as two boxes, its front and its rear half, each by
// its lateral span in the row of the half's centre, at every other physics step.
class TrackView {
public:
    // Rows of one road unit along y from baseY; lateral cells of kCell across [kMinX, kMinX + kCells * kCell).
    static constexpr int kRows = 200;
    static constexpr int kWords = 4;
    static constexpr int kCells = kWords * 64;
    static constexpr float kCell = 0.25f;
    static constexpr float kMinX = -32.f;
    static constexpr float kMaxX = kMinX + kCells * kCell;
    static constexpr int kRowsBehind = 8;
    static constexpr int kMaxRewards = 32;
    static constexpr int kMaxWalls = 8;
    // Clearance kept from hazards beyond the car's own outline.
    static constexpr float kLateralMargin = kCell + 0.05f;
    static constexpr float kAlongMargin = 0.4f;

    using Mask = std::array<uint64_t, kWords>;

    enum class Kind : uint8_t { Deadly, Obstacle, Reward, WallTap };
    enum class Pickup : uint8_t { None, Coin, Shield, Hiding, Turn360, Smash, Ball };

    struct Reward {
        float minX, maxX, minY, maxY;  // the footprint, grown along like the hazards
        float value;
        Pickup pickup;
        // The outline itself (counter-clockwise), for the exact test of a touch.
        std::array<glm::vec2, 16> outline;
        int points;
    };

    // The car as seen in the container's frame.
    struct Car {
        float x = 0, y = 0;  // centre of its collider
        float minZ = 0, maxZ = 2;
        float width = 2, length = 4.5f;
        float lateralSign = 1;  // container x per world x
        // +1 when the car's +y end swings towards +x as its heading grows, -1 the other way.
        float lean = 1;
    };

    // Sorts a tag; the value of a pick-up goes to `value`. Unknown tags are deadly: the car crashes on any trigger
    // it has no rule for.
    static Kind KindOfTag(const GameObject& go, bool shieldOn, Pickup& pickup, float& value);

    // How a wall-tap ride goes, to judge whether a wall is safe to ride: the slide puts the car in the wall's lane
    // (wallX: world x of the +x wall's lane and of the other's) and the stage is decided within kStageSeconds of
    // the touch; then the car is carried back to +-returnX and handed back with a heading that drifts it towards
    // world +x. None of it can swerve: the planner takes a ride with a hazard on its way, or with its way not yet in
    // sight, for a crash.
    struct WallRide {
        glm::vec2 wallX{11.9f, -11.25f};
        float returnX = 2.5f;
        float roadPerSecond = 25;  // road units the car covers per second
    };
    static constexpr float kTimerSeconds = 1.5f;
    static constexpr float kStageSeconds = 2.0f;
    static constexpr float kReturnSeconds = 1.1f;
    static constexpr float kDriftSeconds = 0.5f;
    // Road beyond the farthest obstacle in sight that a ride towards the +x wall may still need (its drift heads
    // back towards the wall's side, which the zone keeps clear); a ride towards the other wall drifts across the
    // road and must see all of its way.
    static constexpr float kUnseenRide = 30;

    // Looks at the road: the car's placement and every shown collider under `container`.
    //   stageDecided  the wall-tap stage of the zone the car is in is won or lost: that zone's wall now kills
    //   shieldOn      the car wears a shield (another shield is worth little)
    //   stepLength    road the car covers in a physics step
    void Look(const Transform& container, const GameObject& car, const BoxCollider& carCollider, bool stageDecided,
              bool shieldOn, const WallRide& rideInfo, float stepLength);

    // Far-off or unset positions (the farthest obstacle of an empty view is -1e30) clamp to rows far out of reach.
    int RowOf(float y) const { return static_cast<int>(std::clamp(std::floor(y - baseY), -1e8f, 1e8f)); }
    static int CellOf(float x) { return static_cast<int>(std::floor((x - kMinX) / kCell)); }
    static float CentreOf(int cell) { return kMinX + (static_cast<float>(cell) + 0.5f) * kCell; }
    // The first and last cell whose centre lies within [lo, hi] (clamped to the grid).
    static int FirstCell(float lo);
    static int LastCell(float hi);
    // Whether riding the open wall a car touches at (x, y) is safe: its lane, the return and the drift after it
    // are free of hazards.
    bool RideSafe(float x, float y) const;
    // Whether a lateral span touches a plane's row.
    static bool Hits(const Mask& row, float lo, float hi);

    // A lateral span of at most 64 cells as the bits it covers in one or two words, for quick tests of many rows.
    struct Span {
        int w0 = 0, w1 = 0;
        uint64_t m0 = 0, m1 = 0;
        bool Hits(const Mask& row) const { return ((row[w0] & m0) | (row[w1] & m1)) != 0; }
    };
    static Span SpanOf(float lo, float hi) {
        // The cells whose centres lie in [lo, hi], clamped to the grid.
        const float u = std::max(0.f, (lo - kMinX) / kCell - 0.5f);
        const float v = (hi - kMinX) / kCell - 0.5f;
        int first = static_cast<int>(u);
        if (static_cast<float>(first) < u) ++first;
        if (v < 0) return {};
        int c1 = std::min(kCells - 1, static_cast<int>(v));
        if (c1 < first) return {};
        c1 = std::min(c1, first + 63);
        Span s;
        s.w0 = first >> 6;
        s.w1 = c1 >> 6;
        const int a = first & 63, b = c1 & 63;
        if (s.w0 == s.w1) {
            s.m0 = (b == 63 ? ~0ull : ((1ull << (b + 1)) - 1)) & (~0ull << a);
        } else {
            s.m0 = ~0ull << a;
            s.m1 = b == 63 ? ~0ull : ((1ull << (b + 1)) - 1);
        }
        return s;
    }

    float baseY = 0;
    // How far each hazard is grown along the road.
    float grow = 1.5f;
    Car car;
    std::array<Mask, kRows> deadly{};          // kills the car
    std::array<Mask, kRows> obstacle{};        // kills the car unless it wears a shield
    std::array<Mask, kRows> ride{};            // an open wall-tap wall: touching it starts the slide
    std::array<Mask, kRows> any{};             // any of the three
    std::array<uint32_t, kRows> rewardRows{};  // bit i: reward i reaches into this row
    std::array<Reward, kMaxRewards> rewards{};
    int rewardCount = 0;
    int seenColliders = 0;
    // The far end of the farthest obstacle in sight: beyond it nothing is placed yet.
    float farthest = 0;

    // A collider's outline on the road: a convex polygon in (x, y) and its height range.
    struct Shape {
        glm::vec2 p[16];
        int n = 0;
        float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
        bool aligned = false;  // an axis-aligned rectangle: the same lateral range in every row
    };

private:
    void Clear();
    void Visit(const Transform& t, const glm::mat4& toContainer, bool stageDecided, bool shieldOn);
    void Add(const Collider& c, const glm::mat4& toContainer, bool stageDecided, bool shieldOn);
    void Fill(std::array<Mask, kRows>& plane, const Shape& s);
    void FillWalls(const WallRide& ride);
    bool Clear(int r0, int r1, float lo, float hi) const;
    static void SetSpan(Mask& m, float lo, float hi);

    // Open wall-tap walls, drawn once every hazard is in (whether one is ridden depends on its lane).
    std::array<Shape, kMaxWalls> walls{};
    WallRide wallRide;
    int wallCount = 0;
};

}  // namespace vx
