// Winter props: snowy pines, snow piles, log houses, snowmen and birches.
#include <algorithm>
#include <array>

#include "scenes/props/Props.h"

namespace vx::props {

// The distance is drawn first because both the sideways position and the ground height depend on
// it; drawing it again for either would lift or sink the tree.
void SnowPine(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(4, 40);
    const float h = c.dice.Range(8, 15);
    const Vec3 base{c.X(s.side, beyond, s.y), s.y + c.dice.Range(-5, 5), c.GroundZ(s.side, beyond, s.y)};
    Conifer(c.out.lit, base, h, Mix(c.pal.props, Hex(0x1f3d2c), c.dice.Range(0, 0.5f)), Hex(0x4a3526), Hex(0xf2f6fa),
            true);
}

// Three balls share one ground point and are centred on it, so part of each lies below the
// surface. Their offsets, at most 1.5 and 3, stay under the smallest sizes, 3 and 4, so they run
// together into one drift.
void Snowbank(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(2, 14);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    for (int i = 0; i < 3; ++i)
        c.out.lit.Ball(at + Vec3(c.dice.Range(-1.5f, 1.5f), c.dice.Range(-3, 3), 0),
                       {c.dice.Range(3, 6), c.dice.Range(4, 8), c.dice.Range(1.5f, 2.6f)}, Hex(0xf1f5f9), 8);
}

void Izba(Context& c, const Spot& s) {
    // A log house: dark log courses, a steep snowy roof, carved white window frames with warm light behind.
    const float beyond = c.dice.Range(8, 20);
    const float w = c.dice.Range(8, 11), depth = 7, h = 4.2f;
    // The centre is pushed back by half the depth so that the front wall stands at the drawn
    // distance: with 8 drawn, the centre is at 11.5. The ground height is taken at that front
    // wall.
    const float x = c.X(s.side, beyond + depth / 2, s.y), z = c.GroundZ(s.side, beyond, s.y);
    const Color log = Mix(Hex(0x5a3c26), Hex(0x7a5234), c.dice.Range(0, 1)), snow = Hex(0xf2f6fa);
    const Color frame = c.dice.Chance(0.5f) ? Hex(0xf0f2f4) : Hex(0x3a6ab8);
    c.out.lit.Box({x, s.y, z + h / 2}, {depth, w, h}, log);
    // Courses start at 0.35 and rise by 0.5, giving eight, the last at 3.85. Each is sunk 0.01
    // into the wall and stands out 0.09.
    for (float lz = 0.35f; lz < h; lz += 0.5f)
        c.out.lit.Box({x - s.side * (depth / 2 + 0.04f), s.y, z + lz}, {0.1f, w + 0.3f, 0.1f}, Shade(log, 0.7f));
    // A square beam turned 45 degrees makes the gable, its lower half hidden in the house. Its
    // side of 5.6 has a diagonal of about 7.9, so the eaves overhang the 7 deep walls by almost
    // 0.5.
    const float r = depth * 0.8f;
    c.out.lit.Box(BoxTilted({x, s.y, z + h}, {r, w + 1, r}, {0, 45, 0}), Hex(0x4a4038));
    c.out.lit.Box(BoxTilted({x, s.y, z + h + 0.25f}, {r * 0.96f, w + 1.1f, r * 0.96f}, {0, 45, 0}) *
                      BoxAt({0.05f, 0, 0.05f}, Vec3(1)),
                  snow);
    const Vec3 front{-s.side, 0, 0};
    const float fx = x - s.side * (depth / 2 + 0.06f);
    // One window sits a quarter of the width to each side of the middle. The frame pieces lie 0.03
    // in front of the glowing pane, and their inner edges meet it about 0.6 above and below its
    // centre.
    for (float dy : {-w / 4, w / 4}) {
        const Vec3 at{fx, s.y + dy, z + h * 0.5f};
        c.out.glow.Panel(at, front, 1.0f, 1.2f, Hex(0xffc46a));
        c.out.lit.Panel(at + front * 0.03f + Vec3(0, 0, 0.75f), front, 1.5f, 0.3f, frame);
        c.out.lit.Panel(at + front * 0.03f + Vec3(0, 0, -0.72f), front, 1.4f, 0.22f, frame);
    }
    // The chimney stands on the rear slope with its foot at 1.5 above the walls, where the roof is
    // about 2.5 high, so no gap shows beneath it.
    c.out.lit.Box({x + s.side * 1.5f, s.y + w / 4, z + h + 2.6f}, {0.8f, 0.8f, 2.2f}, Hex(0x6a5a50));
}

void Snowman(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(3, 18);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    static constexpr std::array<unsigned, 4> kScarf = {0xc8372d, 0x2a5ad8, 0x2f8a4a, 0xe0a020};
    // The bound given to Below must match the size of kScarf.
    SnowmanShape(c.out.lit, Place(at, c.dice.Range(-40, 40), c.dice.Range(0.9f, 1.4f)),
                 Hex(kScarf[static_cast<std::size_t>(c.dice.Below(4))]));
}

void Birch(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(3, 36);
    const Vec3 base{c.X(s.side, beyond, s.y), s.y + c.dice.Range(-4, 4), c.GroundZ(s.side, beyond, s.y)};
    const float h = c.dice.Range(7, 12);
    const Color bark = Hex(0xeeece6), mark = Hex(0x2a2a2a);
    c.out.lit.Column(base, 0.22f, h, bark, 6);
    // Bark marks sit 0.2 off the trunk's axis and are 0.06 thick, so their face at 0.23 just
    // clears the 0.22 trunk.
    for (int i = 0; i < 4; ++i)
        c.out.lit.Box(base + Vec3(0, -0.2f, h * c.dice.Range(0.1f, 0.9f)), {0.3f, 0.06f, 0.12f}, mark);
    // Bare branches holding a little snow.
    for (int k = 0; k < 4; ++k) {
        // Branches leave the upper half of the trunk and climb by at least 1, so none droops.
        const Vec3 from = base + Vec3(0, 0, h * c.dice.Range(0.5f, 0.9f));
        const Vec3 to = from + Vec3(c.dice.Range(-2, 2), c.dice.Range(-2, 2), c.dice.Range(1, 2.5f));
        c.out.lit.Rod(from, to, 0.07f, Hex(0x5a4a40), 4);
        c.out.lit.Ball(to, {0.8f, 0.8f, 0.4f}, Hex(0xf2f6fa), 5);
    }
}

}  // namespace vx::props
