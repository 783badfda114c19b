// Town and street props: buildings, lamps, trees, billboards, road signs, houses and bollards.
#include <algorithm>
#include <array>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {

// Rows of windows on one face of a block: lit ones glow, the others are dark glass.
void Windows(Context& c, const Vec3& faceCentre, const Vec3& normal, float width, float height, float litShare,
             float bottom) {
    const float floorH = 3.2f;
    // The cast drops part floors. A height of 12 with a bottom of 2.4 gives 8.1 / 3.2 = 2.53, so
    // two rows, centred at 3.6 and 6.8. A negative result simply draws none.
    const int floors = static_cast<int>((height - bottom - 1.5f) / floorH);
    // A face narrower than 3.2 still gets one column, which also keeps the division by cols below
    // valid.
    const int cols = std::max(1, static_cast<int>(width / 3.2f));
    // The normal must not be vertical, because its cross product with up would then be zero and
    // could not be normalized.
    const Vec3 across = glm::normalize(glm::cross(normal, Vec3(0, 0, 1)));
    const Color lit = c.pal.night ? Hex(0xffc46a) : Hex(0xffd98a);
    const Color dark = Hex(0x2a3440);
    for (int f = 0; f < floors; ++f) {
        const float z = bottom + 1.2f + static_cast<float>(f) * floorH;
        for (int k = 0; k < cols; ++k) {
            // Columns are centred in equal shares of the width: four columns give -0.375, -0.125,
            // 0.125 and 0.375.
            const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(cols) - 0.5f;
            // The z of faceCentre is ignored, since each row supplies its own. The 0.05 step along
            // the normal keeps the panes from flickering against the wall.
            const Vec3 at = Vec3(faceCentre.x, faceCentre.y, z) + across * (t * width) + normal * 0.05f;
            if (c.dice.Chance(litShare))
                c.out.glow.Panel(at, normal, 1.6f, 1.8f, lit);
            else
                c.out.lit.Panel(at, normal, 1.6f, 1.8f, dark);
        }
    }
}

}  // namespace

void Building(Context& c, const Spot& s) {
    static constexpr std::array<unsigned, 7> kFacades = {0xc9b79c, 0xa8a39a, 0x8f5e4a, 0xd8d2c4,
                                                         0x7c8794, 0xb08a6e, 0x9fa9b3};
    Dice& d = c.dice;
    const float w = d.Range(14, 24), depth = d.Range(14, 26);
    // One building in five is stretched by half, so heights run from 12 to 93.
    const float h = d.Range(12, 62) * (d.Chance(0.2f) ? 1.5f : 1.f);
    const float x0 = c.X(s.side, 9.5f, s.y), x1 = x0 + s.side * depth;
    const float z0 = c.GroundZ(s.side, 9.5f, s.y);
    const bool tower = h > 55;
    // A tower takes a fixed colour and skips the facade draw, so it uses one number fewer from the
    // dice than a lower building.
    Color facade = tower ? Hex(0x5f7d96) : Hex(kFacades[static_cast<std::size_t>(d.Below(7))]);
    if (c.pal.night) facade = Shade(facade, 0.55f);
    // The midpoint of x0 and x1 is right on both sides of the road, although x1 is the smaller on
    // the left.
    c.out.lit.Box({(x0 + x1) / 2, s.y, z0 + h / 2}, {depth, w, h}, facade);
    c.out.lit.Box({(x0 + x1) / 2, s.y, z0 + h + 0.4f}, {depth - 1.5f, w - 1.5f, 0.8f}, Hex(0x4d4a47));
    // This box starts 0.1 inside the roof slab, so its base never shows a gap.
    if (d.Chance(0.5f)) c.out.lit.Box({(x0 + x1) / 2 + s.side * 2, s.y, z0 + h + 1.8f}, {4, 4, 2.2f}, Hex(0x5a5652));
    const float lit = c.pal.night ? 0.45f + 0.3f * d.Range(0, 1) : 0.35f + 0.4f * d.Range(0, 1);
    // Windows on the face towards the road and on the face towards the camera; a shop front at street level.
    Windows(c, {x0, s.y, 0}, {-s.side, 0, 0}, w, h, lit, z0 + 2.4f);
    Windows(c, {(x0 + x1) / 2, s.y - w / 2, 0}, {0, -1, 0}, depth, h, lit, z0 + 2.4f);
    // The shop front ends 2.5 above the ground, while the lowest windows start at 2.7, so the two
    // do not overlap.
    c.out.glow.Panel({x0 - s.side * 0.06f, s.y, z0 + 1.4f}, {-s.side, 0, 0}, w - 2, 2.2f,
                     c.pal.night ? Hex(0xe8c48a) : Hex(0x7a98ae));
}

void Lamp(Context& c, const Spot& s) {
    const float px = c.X(s.side, 1.2f, s.y);
    const float z0 = c.GroundZ(s.side, 1.2f, s.y);
    const Color pole = Hex(0x3c4046);
    // On a dark map some lamps are out and some lean.
    const bool broken = c.pal.night && c.dice.Chance(0.4f);
    // The lean is multiplied by 0.15 below, so 6 moves the top 0.9 along the road. Pole top, arm
    // and head all use the same shift and stay joined.
    const float lean = broken ? c.dice.Range(-6, 6) : 0;
    c.out.lit.Rod({px, s.y, z0}, {px, s.y + lean * 0.15f, z0 + 9.2f}, 0.18f, pole, 8);
    c.out.lit.Box({px - s.side * 1.6f, s.y + lean * 0.15f, z0 + 9.1f}, {3.4f, 0.25f, 0.25f}, pole);
    // A broken lamp gets a dull head and goes into the lit mesh below, so it does not shine.
    const Color head = broken ? Hex(0x3a3a36) : (c.pal.night ? Hex(0xffc46a) : Hex(0xfff1c2));
    (broken ? c.out.lit : c.out.glow)
        .Box({px - s.side * 3.1f, s.y + lean * 0.15f, z0 + 8.85f}, {1.2f, 0.6f, 0.3f}, head);
}

void Tree(Context& c, const Spot& s) {
    // One factor scales trunk and crown heights together, which keeps the leaves seated on the
    // trunk.
    const float k = c.dice.Range(0.8f, 1.25f);
    const float beyond = 5.5f + c.dice.Range(0, 4);
    const float tx = c.X(s.side, beyond, s.y), z0 = c.GroundZ(s.side, beyond, s.y);
    const Color leaves = Mix(Hex(0x3f7d3a), Hex(0x5e8f2e), c.dice.Range(0, 1));
    c.out.lit.Column({tx, s.y, z0 + 0.2f}, 0.3f * k, 3.2f * k, Hex(0x6b4a2f));
    c.out.lit.Ball({tx, s.y, z0 + 4.8f * k}, Vec3(4.2f * k, 4.2f * k, 4.6f * k), leaves, 10);
    c.out.lit.Ball({tx + s.side * 0.6f, s.y + 0.8f, z0 + 6 * k}, Vec3(2.6f * k), Shade(leaves, 1.1f), 8);
}

void Billboard(Context& c, const Spot& s) {
    const float bx = c.X(s.side, 9, s.y), z0 = c.GroundZ(s.side, 9, s.y);
    for (float dy : {-4.f, 4.f}) c.out.lit.Column({bx, s.y + dy, z0}, 0.3f, 9, Hex(0x2b2d33));
    c.out.lit.Box({bx, s.y, z0 + 11}, {0.6f, 14, 5.5f}, Hex(0x2b2d33));
    // Half the board's thickness is 0.3, so the face lies 0.05 in front of it. The slogan blocks
    // start from this point and step out a little more.
    const Vec3 face{bx - s.side * 0.35f, s.y, z0 + 11};
    c.out.glow.Panel(face, {-s.side, 0, 0}, 13.2f, 4.8f, c.pal.accent);
    // A slogan in light blocks.
    for (int i = 0; i < 4; ++i)
        c.out.glow.Panel(face + Vec3(-s.side * 0.02f, -4.5f + static_cast<float>(i) * 2.6f, 0.6f), {-s.side, 0, 0},
                         1.8f, 1.1f, Mix(c.pal.accent, Hex(0xffffff), 0.8f));
}

void RoadSign(Context& c, const Spot& s) {
    const float x = c.X(s.side, 1.5f, s.y), z0 = c.GroundZ(s.side, 1.5f, s.y);
    c.out.lit.Column({x, s.y, z0}, 0.07f, 2.6f, Hex(0x9a9ea4));
    const Vec3 centre{x, s.y - 0.08f, z0 + 3.3f};
    // Turning the square by 45 degrees brings its lowest corner to about 2.24, below the pole's
    // top at 2.6, so the sign meets the pole.
    c.out.lit.Box(BoxTilted(centre, {1.5f, 0.06f, 1.5f}, {0, 45, 0}), Hex(0xf2c21b));
    // A kangaroo mid-hop: body, tail, head and legs in black on the yellow diamond.
    const Color ink = Hex(0x161616);
    // The plate's front is 0.03 from its centre, so the black shapes, 0.02 thick at 0.05, stay
    // just in front of it.
    const Vec3 f = centre + Vec3(0, -0.05f, 0);
    c.out.lit.Box(BoxTilted(f + Vec3(0, 0, 0.05f), {0.5f, 0.02f, 0.28f}, {0, -25, 0}), ink);
    c.out.lit.Box(BoxTilted(f + Vec3(-0.42f, 0, -0.2f), {0.55f, 0.02f, 0.08f}, {0, 30, 0}), ink);
    c.out.lit.Box(f + Vec3(0.3f, 0, 0.33f), {0.16f, 0.02f, 0.16f}, ink);
    c.out.lit.Box(BoxTilted(f + Vec3(0.05f, 0, -0.3f), {0.08f, 0.02f, 0.4f}, {0, 30, 0}), ink);
}

void House(Context& c, const Spot& s) {
    Dice& d = c.dice;
    const float beyond = d.Range(7, 16);
    const float w = d.Range(8, 12), depth = d.Range(7, 9), h = d.Range(3.8f, 5.5f);
    // The drawn distance is to the wall nearest the road, so the centre lies half a depth further
    // out.
    const float x = c.X(s.side, beyond + depth / 2, s.y), z0 = c.GroundZ(s.side, beyond, s.y);
    static constexpr std::array<unsigned, 5> kPaint = {0xf3d9b1, 0xbfe3e0, 0xf2f2ea, 0xf6c9c2, 0xd8e6b8};
    const Color paint = Mix(c.pal.walls, Hex(kPaint[static_cast<std::size_t>(d.Below(5))]), c.pal.night ? 0.2f : 0.5f);
    c.out.lit.Box({x, s.y, z0 + h / 2}, {depth, w, h}, paint);
    // A pitched roof: a box turned 45 degrees about the ridge, half of it inside the walls.
    const float r = depth * 0.74f;
    const Color roof = c.pal.night ? Hex(0x2e2a2c) : Mix(Hex(0xb4553a), Hex(0x6d7378), d.Range(0, 1));
    const float sag = c.pal.night ? d.Range(-8, 8) : 0;
    // With a depth of 8 the roof box is 5.92 wide and its diagonal 8.37, so the eaves pass each
    // wall by about 0.19.
    c.out.lit.Box(BoxTilted({x, s.y, z0 + h}, {r, w + 0.8f, r}, {0, 45, sag}), roof);
    const Vec3 front{-s.side, 0, 0};
    const float fx = x - s.side * (depth / 2 + 0.05f);
    c.out.lit.Panel({fx, s.y, z0 + 1.1f}, front, 1.1f, 2.2f, Hex(0x5a3b28));
    for (float dy : {-w / 3, w / 3}) {
        const Vec3 at{fx, s.y + dy, z0 + h * 0.55f};
        if (c.pal.night) {
            // Boarded up, with light showing through now and then.
            if (d.Chance(0.3f)) c.out.glow.Panel(at, front, 1.4f, 1.2f, Hex(0xc79a4a));
            // The boards sit in front of the glowing panel and cover only strips of it, so light
            // shows around them. The second is 0.02 further out to lie over the first.
            c.out.lit.Box(BoxTilted(at + front * 0.08f, {0.1f, 1.8f, 0.25f}, {d.Range(-20, 20), 0, 0}), Hex(0x5d4630));
            c.out.lit.Box(BoxTilted(at + front * 0.1f, {0.1f, 1.8f, 0.25f}, {d.Range(-20, 20), 0, 0}), Hex(0x4d3a28));
        } else {
            c.out.lit.Panel(at, front, 1.5f, 1.2f, Hex(0x6d8fa8));
        }
    }
}

void Bollard(Context& c, const Spot& s) {
    const float x = c.X(s.side, 2.2f, s.y), z0 = c.GroundZ(s.side, 2.2f, s.y);
    const Color iron = Hex(0x23262a);
    c.out.lit.Column({x, s.y, z0}, 0.32f, 0.8f, iron, 8);
    // The wider cap starts exactly where the post ends, at 0.8.
    c.out.lit.Column({x, s.y, z0 + 0.8f}, 0.45f, 0.18f, iron, 8);
    // A mooring line down to the water.
    c.out.lit.Beam({x, s.y, z0 + 0.6f}, {x + s.side * 3.5f, s.y + 2, z0 - 3.5f}, 0.12f, 0.12f, Hex(0xd8cfa8));
}

}  // namespace vx::props
