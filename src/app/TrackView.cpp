#include "app/TrackView.h"

#include <algorithm>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/physics/Physics.h"
#include "services/Tags.h"

namespace vx {

namespace {

// What driving through a pick-up is worth to the driver, in the planner's cost units (a crash is not comparable:
// the planner keeps the car alive first).
constexpr float kCoinValue = 25;
constexpr float kShieldValue = 150;
constexpr float kSpareShieldValue = 10;
constexpr float kHidingValue = 80;
constexpr float kTurn360Value = 100;
constexpr float kSmashValue = 60;
constexpr float kBallValue = 20;
// Half the width of the lane a wall slide sweeps: the car turns up to a heading of 0.5 on the wall.
constexpr float kWallLaneHalfWidth = 2.6f;

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull of up to 16 points (monotone chain), counter-clockwise, written back into `p`; returns its size.
int Hull(glm::vec2* p, int n) {
    std::sort(p, p + n, [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    glm::vec2 h[32];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 1e-6f) --k;
        h[k++] = p[i];
    }
    for (int i = n - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 1e-6f) --k;
        h[k++] = p[i];
    }
    const int m = std::max(1, k - 1);
    std::copy(h, h + m, p);
    return m;
}

// The lateral range of a convex outline within the slab y0 <= y <= y1: its vertices inside the slab and the
// points where its edges cross the slab's sides.
bool SlabRange(const TrackView::Shape& s, float y0, float y1, float& lo, float& hi) {
    lo = 1e30f;
    hi = -1e30f;
    for (int i = 0; i < s.n; ++i) {
        const glm::vec2 a = s.p[i], b = s.p[(i + 1) % s.n];
        if (a.y >= y0 && a.y <= y1) {
            lo = std::min(lo, a.x);
            hi = std::max(hi, a.x);
        }
        for (float y : {y0, y1}) {
            if ((a.y < y) == (b.y < y)) continue;
            const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    return lo <= hi;
}

// Builds the outline of points already in the container's frame.
void Finish(TrackView::Shape& s, const glm::vec3* pts, int n) {
    s.minZ = s.minX = s.minY = 1e30f;
    s.maxZ = s.maxX = s.maxY = -1e30f;
    for (int i = 0; i < n; ++i) {
        s.p[i] = {pts[i].x, pts[i].y};
        s.minX = std::min(s.minX, pts[i].x);
        s.maxX = std::max(s.maxX, pts[i].x);
        s.minY = std::min(s.minY, pts[i].y);
        s.maxY = std::max(s.maxY, pts[i].y);
        s.minZ = std::min(s.minZ, pts[i].z);
        s.maxZ = std::max(s.maxZ, pts[i].z);
    }
    s.n = Hull(s.p, n);
    s.aligned = true;
    constexpr float eps = 1e-3f;
    for (int i = 0; i < s.n && s.aligned; ++i) {
        const bool onX = std::abs(s.p[i].x - s.minX) < eps || std::abs(s.p[i].x - s.maxX) < eps;
        const bool onY = std::abs(s.p[i].y - s.minY) < eps || std::abs(s.p[i].y - s.maxY) < eps;
        s.aligned = onX && onY;
    }
}

// The outline of a collider in the container's frame, or false for a shape it does not know.
bool ShapeOf(const Collider& c, const glm::mat4& m, TrackView::Shape& s) {
    glm::vec3 pts[16];
    const std::type_info& type = typeid(c);
    if (type == typeid(BoxCollider)) {
        const auto& box = static_cast<const BoxCollider&>(c);
        const glm::vec3 h = box.size * 0.5f;
        int n = 0;
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f})
                for (float sz : {-1.f, 1.f})
                    pts[n++] = glm::vec3(m * glm::vec4(box.center + h * glm::vec3(sx, sy, sz), 1));
        Finish(s, pts, 8);
        return true;
    }
    // Round shapes: an octagon around each end circle (a sphere has one end).
    float radius = 0;
    glm::vec3 ends[2];
    int endCount = 1;
    if (type == typeid(SphereCollider)) {
        radius = static_cast<const SphereCollider&>(c).radius;
        ends[0] = c.center;
    } else if (type == typeid(CapsuleCollider)) {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        radius = cap.radius;
        glm::vec3 axis(0);
        axis[std::clamp(cap.direction, 0, 2)] = std::max(0.f, cap.height * 0.5f - cap.radius);
        ends[0] = c.center - axis;
        ends[1] = c.center + axis;
        endCount = 2;
    } else {
        return false;
    }
    // The radius in the container's frame: the largest scale of the object's axes.
    const float scale =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    const float r = std::abs(radius) * scale / std::cos(3.14159265f / 8);
    int n = 0;
    for (int e = 0; e < endCount; ++e) {
        const glm::vec3 at = glm::vec3(m * glm::vec4(ends[e], 1));
        for (int k = 0; k < 8; ++k) {
            const float a = (static_cast<float>(k) + 0.5f) * 3.14159265f / 4;
            pts[n++] = at + glm::vec3(r * std::cos(a), r * std::sin(a), (k % 2 ? r : -r));
        }
    }
    Finish(s, pts, n);
    return true;
}

}  // namespace

TrackView::Kind TrackView::KindOfTag(const GameObject& go, bool shieldOn, Pickup& pickup, float& value) {
    pickup = Pickup::None;
    value = 0;
    const std::string& t = go.tag;
    auto reward = [&](Pickup p, float v) {
        pickup = p;
        value = v;
        return Kind::Reward;
    };
    if (t == tags::kObstacle) return Kind::Obstacle;
    if (t == tags::kWallTap) return Kind::WallTap;
    if (t == tags::kCoin) return reward(Pickup::Coin, kCoinValue);
    if (t == tags::kShield) return reward(Pickup::Shield, shieldOn ? kSpareShieldValue : kShieldValue);
    if (t == tags::kHiding) return reward(Pickup::Hiding, kHidingValue);
    if (t == tags::kTurn360) return reward(Pickup::Turn360, kTurn360Value);
    if (t == tags::kZombie || t == tags::kSnowman) return reward(Pickup::Smash, kSmashValue);
    if (t == tags::kBall) return reward(Pickup::Ball, kBallValue);
    return Kind::Deadly;
}

void TrackView::Clear() {
    for (auto* plane : {&deadly, &obstacle, &ride, &any})
        for (auto& m : *plane) m.fill(0);
    rewardRows.fill(0);
    rewardCount = 0;
    wallCount = 0;
    farthest = -1e30f;
    seenColliders = 0;
}

void TrackView::Look(const Transform& container, const GameObject& carObject, const BoxCollider& carCollider,
                     bool stageDecided, bool shieldOn, const WallRide& rideInfo, float stepLength) {
    Clear();
    const glm::mat4 toContainer = glm::inverse(container.localToWorldMatrix());
    car.lateralSign = glm::vec3(toContainer * glm::vec4(1, 0, 0, 0)).x < 0 ? -1.f : 1.f;

    // The car: its collider's box in the container's frame.
    {
        Shape s;
        ShapeOf(carCollider, toContainer * carObject.transform().localToWorldMatrix(), s);
        const glm::vec3 centre =
            glm::vec3(toContainer * carObject.transform().localToWorldMatrix() * glm::vec4(carCollider.center, 1));
        const glm::vec3 scale = carObject.transform().lossyScale();
        car.x = centre.x;
        car.y = centre.y;
        car.minZ = s.minZ;
        car.maxZ = s.maxZ;
        car.width = std::abs(carCollider.size.x * scale.x);
        car.length = std::abs(carCollider.size.z * scale.z);
        // The car's length axis at a small positive heading, seen in the container's frame.
        const Transform* parent = carObject.transform().parent();
        const glm::quat base = parent ? parent->rotation() : glm::quat(1, 0, 0, 0);
        const glm::vec3 along = base * glm::normalize(glm::quat(1, 0, 0.1f, 0)) * glm::vec3(0, 0, 1);
        const glm::vec3 seen = glm::vec3(toContainer * glm::vec4(along, 0));
        car.lean = seen.x * seen.y < 0 ? -1.f : 1.f;
    }
    // Half of the car's half length and the part of its width that a turned car adds along the road; and at least
    // what it covers in a step and a bit, so that the planner may look at every other step.
    grow = std::max(car.length / 4 + car.width / 4 * 0.5f + kAlongMargin, stepLength + 0.2f);
    // An even first row: pairs of rows then fall on the same road from one look to the next.
    baseY = 2 * std::floor((std::floor(car.y) - kRowsBehind) * 0.5f);

    for (std::size_t i = 0; i < container.childCount(); ++i)
        Visit(container.GetChild(i), toContainer, stageDecided, shieldOn);
    FillWalls(rideInfo);
    for (int r = 0; r < kRows; ++r)
        for (int w = 0; w < kWords; ++w) any[r][w] = deadly[r][w] | obstacle[r][w] | ride[r][w];
}

void TrackView::Visit(const Transform& t, const glm::mat4& toContainer, bool stageDecided, bool shieldOn) {
    const GameObject& go = t.gameObject();
    if (!go.activeSelf() || go.destroyed()) return;
    const glm::mat4* m = nullptr;
    glm::mat4 local;
    for (const auto& c : go.allComponents()) {
        const std::type_info& type = typeid(*c);
        if (type != typeid(BoxCollider) && type != typeid(SphereCollider) && type != typeid(CapsuleCollider)) continue;
        const auto& col = static_cast<const Collider&>(*c);
        if (!col.enabled() || col.destroyed()) continue;
        if (!m) {
            local = toContainer * t.localToWorldMatrix();
            m = &local;
        }
        Add(col, *m, stageDecided, shieldOn);
    }
    for (std::size_t i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i), toContainer, stageDecided, shieldOn);
}

void TrackView::Add(const Collider& c, const glm::mat4& m, bool stageDecided, bool shieldOn) {
    Shape s;
    if (!ShapeOf(c, m, s)) return;
    // Out of reach: above or below the car, behind it, or beyond the grid.
    if (s.maxZ < car.minZ + 0.05f || s.minZ > car.maxZ - 0.05f) return;
    if (s.maxY + grow < baseY || s.minY - grow >= baseY + kRows) return;
    if (s.maxX < kMinX || s.minX > kMaxX) return;
    ++seenColliders;
    Pickup pickup;
    float value;
    Kind kind = KindOfTag(c.gameObject(), shieldOn, pickup, value);
    if (kind == Kind::WallTap) {
        // The wall of the zone the car is in kills once its stage is decided; a zone ahead opens when it begins.
        const bool carInZone = s.minY - grow <= car.y && car.y <= s.maxY + grow;
        if (stageDecided && carInZone) kind = Kind::Deadly;
    }
    switch (kind) {
        case Kind::Deadly:
            Fill(deadly, s);
            break;
        case Kind::Obstacle:
            Fill(obstacle, s);
            farthest = std::max(farthest, s.maxY);
            break;
        case Kind::WallTap:
            if (wallCount < kMaxWalls) {
                walls[wallCount++] = s;
            } else {
                Fill(deadly, s);
            }
            break;
        case Kind::Reward: {
            if (rewardCount >= kMaxRewards) break;
            const int i = rewardCount++;
            Reward& rw = rewards[i];
            rw.minX = s.minX;
            rw.maxX = s.maxX;
            rw.minY = s.minY - grow;
            rw.maxY = s.maxY + grow;
            rw.value = value;
            rw.pickup = pickup;
            rw.points = s.n;
            std::copy(s.p, s.p + s.n, rw.outline.begin());
            const int r0 = std::max(0, RowOf(rewards[i].minY)), r1 = std::min(kRows - 1, RowOf(rewards[i].maxY));
            for (int r = r0; r <= r1; ++r) rewardRows[r] |= 1u << i;
            break;
        }
    }
}

void TrackView::Fill(std::array<Mask, kRows>& plane, const Shape& s) {
    const int r0 = std::max(0, RowOf(s.minY - grow)), r1 = std::min(kRows - 1, RowOf(s.maxY + grow));
    if (s.aligned) {
        Mask span{};
        SetSpan(span, s.minX - kLateralMargin, s.maxX + kLateralMargin);
        for (int r = r0; r <= r1; ++r)
            for (int w = 0; w < kWords; ++w) plane[r][w] |= span[w];
        return;
    }
    for (int r = r0; r <= r1; ++r) {
        const float y0 = baseY + static_cast<float>(r) - grow, y1 = baseY + static_cast<float>(r + 1) + grow;
        float lo, hi;
        if (SlabRange(s, y0, y1, lo, hi)) SetSpan(plane[r], lo - kLateralMargin, hi + kLateralMargin);
    }
}

bool TrackView::Clear(int r0, int r1, float lo, float hi) const {
    for (int r = std::max(0, r0); r <= std::min(kRows - 1, r1); ++r)
        if (Hits(deadly[r], lo, hi) || Hits(obstacle[r], lo, hi)) return false;
    return true;
}

void TrackView::FillWalls(const WallRide& wr) {
    wallRide = wr;
    for (int i = 0; i < wallCount; ++i) Fill(ride, walls[i]);
}

bool TrackView::RideSafe(float x, float y) const {
    // The wall touched: the open one nearest the car on its side of the road, around this row.
    const Shape* wall = nullptr;
    for (int i = 0; i < wallCount; ++i) {
        const Shape& s = walls[i];
        if (y < s.minY - grow - 1 || y > s.maxY + grow + 1) continue;
        if (!wall || std::abs((s.minX + s.maxX) * 0.5f - x) < std::abs((wall->minX + wall->maxX) * 0.5f - x)) wall = &s;
    }
    if (!wall) return false;
    const WallRide& wr = wallRide;
    const float v = wr.roadPerSecond;
    // The slide goes to the wall on the car's side of the road, the return to the lane on that side.
    const float side = (wall->minX + wall->maxX) * 0.5f * car.lateralSign > 0 ? 1.f : -1.f;
    const float laneX = (side > 0 ? wr.wallX.x : wr.wallX.y) * car.lateralSign;
    const float backX = side * wr.returnX * car.lateralSign;
    // The stage is decided between the timer's own length and the longest slide after the touch, or when the
    // zone runs out; the return and the drift after it follow.
    const float endZone = wall->maxY;
    const float earliest = std::min(y + kTimerSeconds * v, endZone - 0.5f * v);
    const float latest = std::min(y + kStageSeconds * v, endZone);
    const float back = latest + kReturnSeconds * v;
    const float drifted = back + kDriftSeconds * v;
    const float driftTo = backX + 4 * car.lateralSign;
    // The return and the drift after it may reach beyond the far end of what is placed on the road yet: such a
    // ride waits until (nearly) all of its way is in sight. The drift after the return heads for world +x.
    if (drifted > farthest + (side > 0 ? kUnseenRide : 0)) return false;
    return Clear(RowOf(y), RowOf(latest), laneX - kWallLaneHalfWidth, laneX + kWallLaneHalfWidth) &&
           Clear(RowOf(earliest), RowOf(back), std::min(laneX, backX) - 1.6f, std::max(laneX, backX) + 1.6f) &&
           Clear(RowOf(earliest + kReturnSeconds * 0.5f * v), RowOf(drifted), std::min(backX, driftTo) - 1.6f,
                 std::max(backX, driftTo) + 1.6f);
}

// A span covers the cells whose centres lie in it: the hazards' margin is at least a cell, so that a car
// touching a hazard always shares a cell with it.
int TrackView::FirstCell(float lo) { return std::max(0, static_cast<int>(std::ceil((lo - kMinX) / kCell - 0.5f))); }
int TrackView::LastCell(float hi) {
    return std::min(kCells - 1, static_cast<int>(std::floor((hi - kMinX) / kCell - 0.5f)));
}

void TrackView::SetSpan(Mask& m, float lo, float hi) {
    if (hi < kMinX || lo >= kMaxX || hi < lo) return;
    const int c0 = FirstCell(lo), c1 = LastCell(hi);
    if (c1 < c0) return;
    for (int w = c0 >> 6; w <= c1 >> 6; ++w) {
        const int a = std::max(c0 - w * 64, 0), b = std::min(c1 - w * 64, 63);
        const uint64_t bits = (b - a == 63) ? ~0ull : (((1ull << (b - a + 1)) - 1) << a);
        m[w] |= bits;
    }
}

bool TrackView::Hits(const Mask& row, float lo, float hi) {
    if (hi < kMinX || lo >= kMaxX) return false;
    const int c0 = FirstCell(lo), c1 = LastCell(hi);
    if (c1 < c0) return false;
    for (int w = c0 >> 6; w <= c1 >> 6; ++w) {
        const int a = std::max(c0 - w * 64, 0), b = std::min(c1 - w * 64, 63);
        const uint64_t bits = (b - a == 63) ? ~0ull : (((1ull << (b - a + 1)) - 1) << a);
        if (row[w] & bits) return true;
    }
    return false;
}

}  // namespace vx
