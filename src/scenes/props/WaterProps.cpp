// Harbour and water props: cranes, containers, bridge towers, buoys and ships.
#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {
// The props below pick from this with Below(8), so that bound must change along with the number of
// colours.
constexpr std::array<unsigned, 8> kBoxColours = {0xb83a2e, 0x1d5fa8, 0x2f8a4a, 0xe07b22,
                                                 0x8a8f96, 0x7a2a3a, 0xe0b522, 0x2a8a9a};

// A shipping container along y, its corrugation as darker ribs on the long sides.
void Box40(MeshBuilder& m, const Vec3& base, const Color& paint, float length = 12.2f) {
    // base is the middle of the container's underside, hence the lift by half of its 2.6 height.
    // Callers stack containers by adding 2.6 to z.
    m.Box(base + Vec3(0, 0, 1.3f), {2.45f, length, 2.6f}, paint);
    // At the default length the ribs run from -5.5 to 5.3 in steps of 1.2, ten on a side. They sit
    // at 1.24, just outside the wall at 1.225, so that the two surfaces don't coincide.
    for (float y = -length / 2 + 0.6f; y < length / 2 - 0.3f; y += 1.2f)
        for (float sx : {-1.f, 1.f})
            m.Panel(base + Vec3(sx * 1.24f, y, 1.3f), {sx, 0, 0}, 0.35f, 2.4f, Shade(paint, 0.78f));
    // Door end towards the camera.
    m.Box(base + Vec3(0, -length / 2 - 0.02f, 1.3f), {2.3f, 0.04f, 2.45f}, Shade(paint, 0.85f));
}
}  // namespace

void Container(Context& c, const Spot& s) {
    // The distance moves in steps of 3.2, wider than a container's 2.45, so stacks fall into lanes
    // with a gap between them.
    const float beyond = 4 + 3.2f * static_cast<float>(c.dice.Below(9));
    const float x = c.X(s.side, beyond, s.y), z = c.GroundZ(s.side, beyond, s.y);
    const int stack = 1 + c.dice.Below(4);
    for (int k = 0; k < stack; ++k) {
        const Color paint = Hex(kBoxColours[static_cast<std::size_t>(c.dice.Below(8))]);
        // The small sideways shift is drawn for each container, so a stack looks slightly uneven.
        Box40(c.out.lit, {x + c.dice.Range(-0.1f, 0.1f), s.y, z + 2.6f * static_cast<float>(k)}, paint);
    }
    // A second row further back now and then.
    if (c.dice.Chance(0.6f)) {
        // One lane step further out, so this row clears the first. It reuses the first row's
        // ground height.
        const float x2 = c.X(s.side, beyond + 3.2f, s.y);
        for (int k = 0; k < 1 + c.dice.Below(3); ++k)
            Box40(c.out.lit, {x2, s.y, z + 2.6f * static_cast<float>(k)},
                  Hex(kBoxColours[static_cast<std::size_t>(c.dice.Below(8))]));
    }
}

void Crane(Context& c, const Spot& s) {
    // A ship-to-shore crane straddling the quay, its boom reaching out over the road towards the water.
    const float beyond = 34;
    // x is the middle between the legs. Terms with -s.side below point to the road and those with
    // +s.side away from it, so one set of numbers serves both sides.
    const float x = c.X(s.side, beyond, s.y), z = c.GroundZ(s.side, beyond, s.y);
    const Color frame = c.dice.Chance(0.5f) ? c.pal.props : c.pal.accent, white = Hex(0xeeeeea);
    const float legH = 32, span = 14;
    for (float dy : {-5.f, 5.f})
        for (float dx : {-span / 2, span / 2}) {
            c.out.lit.Box({x + dx, s.y + dy, z + legH / 2}, {0.9f, 0.9f, legH}, frame);
            c.out.lit.Box({x + dx, s.y + dy, z + 0.6f}, {1.4f, 2.2f, 1.2f}, Hex(0x3a3d42));
        }
    for (float dy : {-5.f, 5.f}) c.out.lit.Box({x, s.y + dy, z + legH}, {span + 1, 0.9f, 1.2f}, frame);
    for (float dx : {-span / 2, span / 2}) c.out.lit.Box({x + dx, s.y, z + legH * 0.5f}, {0.6f, 10, 0.6f}, frame);
    // The boom, the machinery house and the back stays.
    const float boomZ = z + legH + 3;
    // The leg distance and the road's half width take the boom to the centre line, and 30 more
    // carries it past.
    const float reach = beyond + kEdge + 30;
    // The middle is offset by reach / 2 - 6 and half the length is reach / 2 + 6, so the boom ends
    // at reach on the road side and 12 behind x. The stays below are fixed to points within those
    // ends.
    c.out.lit.Box({x - s.side * (reach / 2 - 6), s.y, boomZ}, {reach + 12, 1.6f, 1.4f}, frame);
    c.out.lit.Box({x + s.side * 3, s.y, boomZ + 2.2f}, {6, 5, 3.2f}, white);
    const Vec3 apex{x, s.y, boomZ + 12};
    c.out.lit.Beam({x - span / 2, s.y, z + legH}, apex, 0.6f, 0.6f, frame);
    c.out.lit.Beam({x + span / 2, s.y, z + legH}, apex, 0.6f, 0.6f, frame);
    c.out.lit.Beam(apex, {x - s.side * (reach - 8), s.y, boomZ + 0.6f}, 0.2f, 0.2f, Hex(0x2a2a2a));
    c.out.lit.Beam(apex, {x + s.side * 12, s.y, boomZ}, 0.2f, 0.2f, Hex(0x2a2a2a));
    // The trolley and a hanging spreader with its container.
    const float trolley = x - s.side * c.dice.Range(12, reach - 12);
    // The trolley's range stops 12 short of reach, so it stays on the boom.
    c.out.lit.Box({trolley, s.y, boomZ - 1.2f}, {3, 2.2f, 1.2f}, Hex(0x3a3d42));
    const float hang = c.dice.Range(8, 22);
    c.out.lit.Beam({trolley, s.y, boomZ - 1.8f}, {trolley, s.y, boomZ - hang}, 0.1f, 0.1f, Hex(0x2a2a2a));
    // The container hangs by its top: 2.7 is its 2.6 height plus a 0.1 gap under the cable. At the
    // longest hang, near 22, its underside is still about 10 above the quay.
    Box40(c.out.lit, {trolley, s.y, boomZ - hang - 2.7f}, Hex(kBoxColours[static_cast<std::size_t>(c.dice.Below(8))]));
    // A warning light on top.
    c.out.glow.Box(apex + Vec3(0, 0, 0.5f), Vec3(0.6f), Hex(0xff3a2a));
}

void BridgeTower(Context& c, const Spot& s) {
    // A suspension bridge's tower over the road and its cables, which sag between towers a segment apart.
    const Color steel = c.pal.walls, dark = Shade(c.pal.walls, 0.7f);
    const float towerH = 48;
    // The width is measured between the two legs at this y, so the cross beams reach both whatever
    // the road's width here.
    const float span = c.X(1, 1.4f, s.y) - c.X(-1, 1.4f, s.y);
    for (float side : {-1.f, 1.f}) {
        const float x = c.X(side, 1.4f, s.y);
        // The leg is 64 tall with its middle at 16, so it runs from -16 up to 48 and its foot is
        // well below road level.
        c.out.lit.Box({x, s.y, towerH / 2 - 8}, {2.2f, 3.2f, towerH + 16}, steel);
        c.out.lit.Box({x, s.y, towerH + 0.6f}, {2.8f, 3.8f, 1.2f}, dark);
    }
    for (float z : {18.f, 32.f, towerH - 1})
        c.out.lit.Box({(c.X(1, 1.4f, s.y) + c.X(-1, 1.4f, s.y)) / 2, s.y, z}, {span, 2.2f, 2.4f}, steel);
    for (float side : {-1.f, 1.f}) {
        const float x = c.X(side, 1.4f, s.y);
        Vec3 prev;
        for (int i = 0; i <= 46; ++i) {
            // 46 steps of 5 cover 230, from 134.5 before the tower to 95.5 after it. With towers
            // 230 apart, both ends are 95.5 from the nearest one, so the cables of neighbouring
            // segments meet at the same height.
            const float y = s.y - 134.5f + 5 * static_cast<float>(i);
            const float d = std::min(std::abs(y - s.y), 230 - std::abs(y - s.y));
            const Vec3 p{x, y, 6 + (towerH - 6) * (d / 115) * (d / 115)};
            // The first point has no predecessor, and prev is not set until the end of the first
            // pass.
            if (i > 0) c.out.lit.Beam(prev, p, 0.45f, 0.45f, dark);
            // Every second point gets a hanger, 10 apart, which reaches from 1.2 up to the cable.
            if (i % 2 == 0 && p.z > 3) c.out.lit.Box({x, y, p.z / 2 + 0.6f}, {0.08f, 0.08f, p.z - 1.2f}, dark);
            prev = p;
        }
    }
}

void Buoy(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(14, 60);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    const Color paint = s.side > 0 ? Hex(0xd8322a) : Hex(0x2a9a4a);
    // The float starts 0.4 below the surface to hide its foot and is 1.4 tall, so it ends at 1.0,
    // where the cone begins.
    c.out.lit.Column(at + Vec3(0, 0, -0.4f), 0.9f, 1.4f, paint, 8);
    c.out.lit.Cone(at + Vec3(0, 0, 1.0f), 0.6f, 1.8f, paint, 8);
    c.out.glow.Ball(at + Vec3(0, 0, 3.0f), Vec3(0.35f), Hex(0xfff2a0), 6);
}

void Ship(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(45, 95);
    // The shift along y spreads ships away from their spot, while x and the height are still taken
    // at the spot itself.
    const Vec3 at{c.X(s.side, beyond, s.y), s.y + c.dice.Range(-60, 60), c.GroundZ(s.side, beyond, s.y)};
    if (c.dice.Chance(0.45f)) {
        // A sailing boat.
        const glm::mat4 p = Place(at, c.dice.Range(-20, 20));
        // Parts are given in the boat's own frame and multiplied by p, so hull, mast and sail turn
        // as one.
        c.out.lit.Box(p * BoxAt({0, 0, 0.4f}, {2.2f, 8, 1.4f}), Hex(0xf4f2ec));
        // The stripe is 0.05 wider than the hull so that it shows on the surface.
        c.out.lit.Box(p * BoxAt({0, 0.5f, 0.2f}, {2.25f, 8.05f, 0.3f}), Hex(0x1d4f8a));
        c.out.lit.Add(UnitCylinder(6), p * Upright({0, 0.5f, 1}, 0.1f, 11), Hex(0xd8d8d8));
        c.out.lit.Box(p * BoxTilted({0, -0.8f, 6.5f}, {0.05f, 3.4f, 9.5f}, {8, 0, 0}), Hex(0xfbfbf6));
        return;
    }
    // A container ship: hull, deck stacks and the bridge house at the stern.
    const glm::mat4 p = Place(at, c.dice.Range(-10, 10) + (c.dice.Chance(0.5f) ? 180.f : 0.f));
    const Color hull = c.dice.Chance(0.5f) ? Hex(0x2a2f3a) : Hex(0x8a2a24);
    // The hull spans -1.5 to 4.5, so part of it lies below the surface.
    c.out.lit.Box(p * BoxAt({0, 0, 1.5f}, {14, 90, 6}), hull);
    c.out.lit.Box(p * BoxAt({0, 0, 4.6f}, {14.2f, 90.2f, 0.3f}), Hex(0xd8d8d8));
    // This gives five bays, at -32, -19.4, -6.8, 5.8 and 18.4, with 0.4 between the 12.2 long
    // boxes. The last bay ends at 24.5, clear of the bridge house that starts at 34.
    for (float y = -32; y < 30; y += 12.6f)
        for (int k = 0; k < 2 + c.dice.Below(3); ++k)
            for (float x : {-4.f, 0.f, 4.f})
                c.out.lit.Box(p * BoxAt({x, y, 6 + 2.6f * static_cast<float>(k)}, {3.8f, 12.2f, 2.6f}),
                              Hex(kBoxColours[static_cast<std::size_t>(c.dice.Below(8))]));
    // The house starts at 4.5, level with the hull's top, and ends at 17.5, where the smaller
    // block above overlaps it by 1.
    c.out.lit.Box(p * BoxAt({0, 38, 11}, {12, 8, 13}), Hex(0xf0f0ec));
    c.out.lit.Box(p * BoxAt({0, 40, 18}, {5, 4, 3}), Hex(0xd8d8d8));
}

}  // namespace vx::props
