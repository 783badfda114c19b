// Desert and battlefield props: cacti, barrels, wrecks, tyres, ruins, tanks, smoke and craters.
#include <algorithm>
#include <array>

#include "scenes/props/Props.h"

namespace vx::props {

// Builds desert and battlefield scenery. CarShell only shapes a car from a position and heading,
// and Wreck supplies its place, paint and state. The other builders take a Context and a Spot,
// roll a distance past the road edge, resolve it with c.X and c.GroundZ and add their parts around
// that point. Solid parts go to c.out.lit and the fire under the smoke to c.out.glow. Rolls come
// from the shared c.dice, so a new or skipped roll changes the ones after it.
void CarShell(MeshBuilder& m, const Vec3& base, float heading, const Color& paint, const Color& glass, bool burnt) {
    const glm::mat4 p = Place(base, heading);
    // A burnt car keeps 30% of its paint, so burnt wrecks still differ in colour. Its glass
    // argument is ignored and the cabin goes near black.
    const Color body = burnt ? Mix(paint, Hex(0x231f1c), 0.7f) : paint;
    const Color tyre = Hex(0x1c1c1e);
    // Body, cabin and roof overlap slightly in height: the body ends at 1.15 and the cabin starts
    // at 1.125, so no light shows between them.
    m.Box(p * BoxAt({0, 0, 0.75f}, {1.9f, 4.4f, 0.8f}), body);
    m.Box(p * BoxAt({0, -0.2f, 1.45f}, {1.6f, 2.2f, 0.65f}), burnt ? Hex(0x151414) : glass);
    m.Box(p * BoxAt({0, -0.2f, 1.8f}, {1.62f, 2.0f, 0.08f}), body);
    for (float x : {-0.9f, 0.9f})
        for (float y : {-1.4f, 1.4f}) m.Add(UnitCylinder(8), p * AlongX({x, y, 0.36f}, 0.36f, 0.28f), tyre);
}

void Cactus(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(2, 40);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y + c.dice.Range(-5, 5), c.GroundZ(s.side, beyond, s.y)};
    const float h = c.dice.Range(3.5f, 7.5f);
    const Color green = Mix(c.pal.props, Hex(0x4f7a3a), c.dice.Range(0, 0.5f));
    c.out.lit.Column(at, 0.45f, h, green, 8);
    // The ball is 0.9 across, twice the trunk's radius, so it rounds off the flat top without a
    // step. The arms are capped the same way at 0.6.
    c.out.lit.Ball(at + Vec3(0, 0, h), Vec3(0.9f, 0.9f, 0.7f), green, 6);
    for (float side : {-1.f, 1.f}) {
        // Each arm is rolled on its own, so about 56% of cacti have both and 6% have none. A
        // skipped arm also skips its rolls for height, reach and length.
        if (!c.dice.Chance(0.75f)) continue;
        const float z = h * c.dice.Range(0.35f, 0.6f), reach = c.dice.Range(0.9f, 1.3f);
        // An arm leaves the trunk at no more than 0.6 of h and rises at most 0.4 of h, so its
        // column never passes the trunk's top. With h = 5 the highest elbow is at 3 and the
        // longest arm is 2.
        const float up = h * c.dice.Range(0.25f, 0.4f);
        const Vec3 elbow = at + Vec3(side * reach, 0, z);
        c.out.lit.Rod(at + Vec3(0, 0, z), elbow, 0.3f, green, 6);
        c.out.lit.Column(elbow, 0.3f, up, green, 6);
        c.out.lit.Ball(elbow + Vec3(0, 0, up), Vec3(0.6f, 0.6f, 0.45f), green, 6);
    }
}

void Barrel(Context& c, const Spot& s) {
    static constexpr std::array<unsigned, 4> kPaint = {0x8a3a24, 0x2f4f7a, 0x5a6a3a, 0x9a7a2a};
    const float beyond = c.dice.Range(0.8f, 10);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    const int n = 1 + c.dice.Below(4);
    for (int i = 0; i < n; ++i) {
        const Color paint = Hex(kPaint[static_cast<std::size_t>(c.dice.Below(4))]);
        const Vec3 p = at + Vec3(c.dice.Range(-1.2f, 1.2f), c.dice.Range(-1.2f, 1.2f), 0);
        if (c.dice.Chance(0.25f)) {
            // A fallen barrel is centred at its own radius, 0.45, so it rests on the ground.
            c.out.lit.Add(UnitCylinder(10), AlongX(p + Vec3(0, 0, 0.45f), 0.45f, 1.3f), paint);
        } else {
            c.out.lit.Column(p, 0.45f, 1.3f, paint, 10);
            // The dark band is 0.02 wider than the barrel; at the same radius it would be lost in
            // the side.
            c.out.lit.Column(p + Vec3(0, 0, 0.42f), 0.47f, 0.08f, Shade(paint, 0.7f), 10);
        }
    }
}

void Wreck(Context& c, const Spot& s) {
    static constexpr std::array<unsigned, 5> kPaint = {0x7a3a2a, 0x4a5a6a, 0x8a7a5a, 0x3a4a3a, 0x6a6a6a};
    const float beyond = c.dice.Range(2, 18);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    // The hull is burnt 60% of the time, so the glass colour given here shows on the other 40%.
    CarShell(c.out.lit, at, c.dice.Range(0, 360), Hex(kPaint[static_cast<std::size_t>(c.dice.Below(5))]), Hex(0x3a4a55),
             c.dice.Chance(0.6f));
}

void Tire(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(0.8f, 8);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    const int n = 1 + c.dice.Below(4);
    // Tyres are 0.34 thick and stacked 0.36 apart, which leaves a thin dark line between them.
    // Four reach 1.42. The small random shift keeps the pile from looking like one column.
    for (int i = 0; i < n; ++i)
        c.out.lit.Column(at + Vec3(c.dice.Range(-0.1f, 0.1f), c.dice.Range(-0.1f, 0.1f), 0.36f * static_cast<float>(i)),
                         0.55f, 0.34f, Hex(0x1e1e20), 10);
}

void Ruin(Context& c, const Spot& s) {
    // A shelled building: walls of uneven height with empty windows, no roof, rubble at its feet.
    Dice& d = c.dice;
    const float beyond = d.Range(6, 22);
    const float w = d.Range(10, 16), depth = d.Range(8, 12);
    // Half the depth is added so that the front wall, not the middle of the building, stands at
    // `beyond`.
    const float cx = c.X(s.side, beyond + depth / 2, s.y), z = c.GroundZ(s.side, beyond, s.y);
    const Color wall = Mix(c.pal.walls, Hex(0xc8b898), 0.5f), scorch = Hex(0x2a2624), hole = Hex(0x141212);
    const float hmax = d.Range(6, 12);
    // Front wall (facing the road) in pieces with gaps; the side wall facing the car.
    for (float y = -w / 2; y < w / 2 - 0.5f;) {
        const float piece = d.Range(1.5f, 3.5f);
        const float h = hmax * d.Range(0.3f, 1.f);
        // The last piece is cut to end at the corner. With w = 10 and y = 4.2, a rolled piece of 2
        // becomes 0.8. The loop stops once 0.5 or less is left, so no thinner sliver is built.
        const float py = std::min(piece, w / 2 - y);
        c.out.lit.Box({cx - s.side * depth / 2, s.y + y + py / 2, z + h / 2}, {0.6f, py, h}, wall);
        // Only pieces taller than 3.5 get a window. At that height the opening runs from 1.4 to
        // 2.8, leaving wall above and below, and its width is held to 60% of the piece so wall
        // also remains at the sides.
        if (h > 3.5f)
            c.out.lit.Panel({cx - s.side * (depth / 2 + 0.32f), s.y + y + py / 2, z + h * 0.6f}, {-s.side, 0, 0},
                            std::min(1.2f, py * 0.6f), 1.4f, hole);
        // y must move by the clipped length, as the next piece starts there. Three times in ten a
        // gap of 0.5 to 2 is added, which breaks the wall open.
        y += py + (d.Chance(0.3f) ? d.Range(0.5f, 2) : 0);
    }
    // The end wall nearer the car stands at 0.8 of hmax and the far one at 0.5. Both are centred
    // at half their height, so they start at ground level.
    c.out.lit.Box({cx, s.y - w / 2, z + hmax * 0.4f}, {depth, 0.6f, hmax * 0.8f}, wall);
    c.out.lit.Panel({cx, s.y - w / 2 - 0.32f, z + hmax * 0.45f}, {0, -1, 0}, 1.6f, 1.6f, hole);
    c.out.lit.Panel({cx + s.side * 2, s.y - w / 2 - 0.32f, z + hmax * 0.6f}, {0, -1, 0}, 2.5f, 2.2f, scorch);
    c.out.lit.Box({cx, s.y + w / 2, z + hmax * 0.25f}, {depth, 0.6f, hmax * 0.5f}, wall);
    // Rubble lies 0.5 to 3 in front of the front wall, on the road side, anywhere along its width.
    for (int i = 0; i < 6; ++i)
        c.out.lit.Box(BoxTilted({cx - s.side * (depth / 2 + d.Range(0.5f, 3)), s.y + d.Range(-w / 2, w / 2), z + 0.3f},
                                {d.Range(0.6f, 1.6f), d.Range(0.6f, 1.6f), d.Range(0.4f, 0.9f)},
                                {d.Range(-20, 20), d.Range(-20, 20), d.Range(0, 90)}),
                      Shade(wall, d.Range(0.7f, 1)));
}

void Tank(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(10, 30);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    // The pitch is multiplied on the right, so it tips the tank about its own cross axis before
    // the heading turns it. Hull, tracks, turret and gun all use p and tilt as one.
    const glm::mat4 p = Place(at, c.dice.Range(0, 360)) * BoxTilted({0, 0, 0}, Vec3(1), {c.dice.Range(-6, 6), 0, 0});
    const Color hull = Mix(c.pal.accent, Hex(0x2a2a22), 0.35f), track = Hex(0x2a2824);
    c.out.lit.Box(p * BoxAt({0, 0, 1.2f}, {3.4f, 6.5f, 1.3f}), hull);
    for (float x : {-1.9f, 1.9f}) c.out.lit.Box(p * BoxAt({x, 0, 0.7f}, {0.9f, 7, 1.4f}), track);
    // The turret starts at 1.85, exactly the top of the hull.
    c.out.lit.Add(UnitCylinder(10), p * Upright({0, -0.3f, 1.85f}, 1.4f, 0.9f), hull);
    c.out.lit.Add(UnitCylinder(6), p * BoxTilted({0, 2.6f, 2.3f}, {0.25f, 4.2f, 0.25f}, {c.dice.Range(-25, 5), 0, 0}),
                  hull);
    c.out.lit.Panel({at.x, at.y - 3.3f, at.z + 1.3f}, {0, -1, 0}, 2, 1, Hex(0x1a1816));
}

void SmokePlume(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(12, 45);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    c.out.glow.Ball(at + Vec3(0, 0, 0.5f), {3, 3, 1.4f}, Hex(0xff7a1a), 8);
    // Multiplying by s.side makes the plume drift away from the road on both sides.
    const float lean = c.dice.Range(0.15f, 0.4f) * s.side;
    for (int i = 0; i < 6; ++i) {
        const float k = static_cast<float>(i);
        // Puffs grow from 2.5 to 9 across as they rise from 2 to 23. The sideways drift uses k
        // squared, so the column starts upright and bends over: at the strongest lean the second
        // puff is 0.24 out and the last 6.
        const float size = 2.5f + k * 1.3f;
        const Color smoke = Mix(Hex(0x1e1c1a), Hex(0x6a645c), k / 8);
        c.out.lit.Ball(at + Vec3(lean * k * k * 0.6f, k * 0.8f, 2 + k * 4.2f), {size, size, size * 0.8f}, smoke, 7);
    }
}

void Crater(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(1, 12);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    const float r = c.dice.Range(2, 4.5f);
    // The dark disc starts 0.05 below ground and is 0.12 thick, so its top lies 0.07 above the
    // surface and isn't hidden by it.
    c.out.lit.Add(UnitCylinder(12), Upright(at + Vec3(0, 0, -0.05f), r, 0.12f), Hex(0x2a2420));
    for (int i = 0; i < 9; ++i) {
        const float a = static_cast<float>(i) / 9 * 6.283f;
        // Each lump is turned by its own angle, so its 1.4 side points outwards and its 0.9 side
        // follows the rim. The nine sit 40 degrees apart: about 1.4 between centres at r = 2 and
        // 3.1 at r = 4.5, so the rim stays broken.
        c.out.lit.Box(
            BoxTilted(at + Vec3(std::cos(a) * r, std::sin(a) * r, 0.15f), {1.4f, 0.9f, 0.5f}, {0, 0, glm::degrees(a)}),
            Mix(c.pal.ground, Hex(0x3a3028), 0.4f));
    }
}

}  // namespace vx::props
