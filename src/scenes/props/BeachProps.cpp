// Beach props: palms, the lifeguard tower, patrol flags, umbrellas, gum trees, surf shacks and surfboards.
#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {
// Builds roadside beach scenery. A builder rolls how far past the road edge it stands, turns that
// into a world position with c.X and c.GroundZ, then adds simple shapes to c.out.lit, and to
// c.out.glow for the shack sign. Offsets multiplied by -s.side point at the road, so one builder
// serves both sides. Bright and Board are shared by several builders. Rolls come from c.dice, so
// adding, dropping or reordering one changes what the later ones give.
constexpr std::array<unsigned, 7> kBright = {0xe8402a, 0xf2c21b, 0x2ab0c8, 0x3aa04a, 0xf27ab0, 0xffffff, 0x2a5ad8};

// The 7 must match the size of kBright, so change both together when adding a paint.
Color Bright(Dice& d) { return Hex(kBright[static_cast<std::size_t>(d.Below(7))]); }

// A surfboard standing on its tail, leaning a little.
void Board(MeshBuilder& m, const Vec3& base, float lean, const Color& paint) {
    // The board is 2.5 long and centred 1.2 up, so an upright one dips 0.05 below its base and
    // shows no gap at the ground.
    m.Add(UnitSphere(8), BoxTilted(base + Vec3(0, 0, 1.2f), {0.7f, 0.12f, 2.5f}, {0, lean, 0}), paint);
    // The stripe sits 0.07 towards the car, just past the board's half thickness of 0.06, and
    // takes the same lean so it stays on the face.
    m.Add(UnitBox(), BoxTilted(base + Vec3(0, -0.07f, 1.2f), {0.1f, 0.02f, 2.2f}, {0, lean, 0}), Shade(paint, 0.6f));
}
}  // namespace

void Palm(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(3, 24);
    const Vec3 base{c.X(s.side, beyond, s.y), s.y + c.dice.Range(-6, 6), c.GroundZ(s.side, beyond, s.y)};
    const float h = c.dice.Range(8, 13);
    const Color trunk = Hex(0x8a6a48), leaf = Mix(Hex(0x2f7a32), Hex(0x5a9a2a), c.dice.Range(0, 1));
    // The trunk bows towards the road in a few straight pieces.
    const Vec3 bend{-s.side * c.dice.Range(0.5f, 2.5f), c.dice.Range(-1, 1), 0};
    // prev carries the end of the last trunk piece to the next one. After the loop it is the
    // crown, where the fronds and the brown balls are attached.
    Vec3 prev = base;
    for (int i = 1; i <= 5; ++i) {
        // Height grows with t but the bow with t squared, so the foot stays nearly upright: at t =
        // 0.4 the trunk has 40% of its height and only 16% of its bend.
        const float t = static_cast<float>(i) / 5;
        const Vec3 p = base + bend * (t * t) + Vec3(0, 0, h * t);
        // Odd pieces get full shade and even ones 0.9, which gives the trunk its rings.
        c.out.lit.Rod(prev, p, 0.32f - 0.04f * t, Shade(trunk, 0.9f + 0.1f * static_cast<float>(i % 2)), 6);
        prev = p;
    }
    // Drooping fronds.
    for (int k = 0; k < 7; ++k) {
        // Seven fronds are about 0.9 radians apart and the jitter stays below 0.5, so two
        // neighbours can't land on the same angle.
        const float a = static_cast<float>(k) / 7 * 6.283f + c.dice.Range(0, 0.5f);
        const Vec3 dir{std::cos(a), std::sin(a), 0};
        c.out.lit.Beam(prev, prev + dir * 2.6f + Vec3(0, 0, 0.5f), 1.0f, 0.08f, leaf);
        // The outer half starts at 2.5, a little before the inner half ends at 2.6, so the joint
        // stays closed where the frond turns down.
        c.out.lit.Beam(prev + dir * 2.5f + Vec3(0, 0, 0.5f), prev + dir * 4.6f + Vec3(0, 0, -1.2f), 0.8f, 0.08f, leaf);
    }
    for (int k = 0; k < 3; ++k)
        c.out.lit.Ball(prev + Vec3(std::cos(k * 2.1f) * 0.4f, std::sin(k * 2.1f) * 0.4f, -0.4f), Vec3(0.45f),
                       Hex(0x5a4020), 5);
}

void Lifeguard(Context& c, const Spot& s) {
    // The surf lifesaving tower: a hut on stilts with the red and yellow patrol flag.
    const float beyond = c.dice.Range(14, 22);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    const Color white = Hex(0xf4f2ea), red = Hex(0xe02a22), yellow = Hex(0xf6d020), wood = Hex(0x9a7a5a);
    for (float dx : {-1.4f, 1.4f})
        for (float dy : {-1.4f, 1.4f}) c.out.lit.Box(at + Vec3(dx, dy, 2), {0.25f, 0.25f, 4}, wood);
    // The hut spans 4.0 to 6.4, so its floor rests on the tops of the stilts.
    c.out.lit.Box(at + Vec3(0, 0, 5.2f), {3.6f, 3.6f, 2.4f}, white);
    c.out.lit.Box(at + Vec3(0, 0, 6.6f), {4.4f, 4.4f, 0.3f}, red);
    // The window stands 0.05 in front of the wall, whose face is at 1.8, so the two surfaces don't
    // fight for the same depth.
    c.out.lit.Panel(at + Vec3(0, -1.85f, 5.3f), {0, -1, 0}, 2.8f, 1.0f, Hex(0x4a6a8a));
    c.out.lit.Beam(at + Vec3(-s.side * 1.8f, -1, 4), at + Vec3(-s.side * 4.5f, -1, 0), 0.9f, 0.12f, wood);
    c.out.lit.Column(at + Vec3(1.6f, 1.6f, 6.7f), 0.06f, 4, Hex(0xd8d8d8));
    c.out.lit.Box(at + Vec3(1.6f, 0.9f, 10.1f), {0.05f, 1.4f, 0.55f}, red);
    // Red and yellow meet at 9.825, and both cloths end at the pole's y of 1.6.
    c.out.lit.Box(at + Vec3(1.6f, 0.9f, 9.55f), {0.05f, 1.4f, 0.55f}, yellow);
}

void BeachFlag(Context& c, const Spot& s) {
    // "Swim between the flags": a pair of red and yellow flags.
    const float beyond = c.dice.Range(20, 34);
    for (float dy : {-9.f, 9.f}) {
        // X is asked at each flag's own y, so both keep their distance from the road through a
        // bend. They share the ground height of the spot's middle.
        const Vec3 at{c.X(s.side, beyond, s.y + dy), s.y + dy, c.GroundZ(s.side, beyond, s.y)};
        c.out.lit.Column(at, 0.05f, 3.2f, Hex(0xd8d8d8), 5);
        c.out.lit.Box(at + Vec3(0, -0.6f, 2.85f), {0.04f, 1.1f, 0.5f}, Hex(0xe02a22));
        c.out.lit.Box(at + Vec3(0, -0.6f, 2.35f), {0.04f, 1.1f, 0.5f}, Hex(0xf6d020));
    }
}

void Umbrella(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(6, 30);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y + c.dice.Range(-5, 5), c.GroundZ(s.side, beyond, s.y)};
    const Color a = Bright(c.dice), b = Hex(0xfafafa);
    const float tilt = c.dice.Range(-12, 12);
    c.out.lit.Add(UnitCylinder(5), BoxTilted(at + Vec3(0, 0, 1.3f), {0.08f, 2.6f, 0.08f}, {90, 0, tilt}),
                  Hex(0xd8d8d0));
    // A striped canopy: alternating slices as a cone and a smaller cone of the other colour.
    c.out.lit.Cone(at + Vec3(0, 0, 2.3f), 1.6f, 0.7f, a, 8);
    c.out.lit.Cone(at + Vec3(0, 0, 2.32f), 1.0f, 0.72f, b, 8);
    c.out.lit.Box(at + Vec3(-s.side * 1.4f, 0, 0.02f), {1, 2, 0.04f}, Bright(c.dice));  // towel
}

void GumTree(Context& c, const Spot& s) {
    // A eucalyptus: a pale, leaning trunk and thin grey-green crowns.
    const float beyond = c.dice.Range(4, 30);
    const Vec3 base{c.X(s.side, beyond, s.y), s.y + c.dice.Range(-6, 6), c.GroundZ(s.side, beyond, s.y)};
    const float h = c.dice.Range(9, 15);
    const Color bark = Hex(0xd8d0c0), leaf = Mix(Hex(0x6a8a5a), c.pal.props, 0.4f);
    const Vec3 top = base + Vec3(c.dice.Range(-1.5f, 1.5f), c.dice.Range(-1.5f, 1.5f), h);
    c.out.lit.Rod(base, top, 0.35f, bark, 6);
    for (int k = 0; k < 3; ++k) {
        const Vec3 branch = top + Vec3(c.dice.Range(-3, 3), c.dice.Range(-3, 3), c.dice.Range(-2.5f, 0.5f));
        // Branches fork at 60% of the trunk line, so they stay joined to it however it leans. The
        // smallest tree, 9 tall, forks at 5.4 and its lowest branch end is 6.5, so branches always
        // rise.
        c.out.lit.Rod(base + (top - base) * 0.6f, branch, 0.15f, bark, 5);
        c.out.lit.Ball(branch + Vec3(0, 0, 0.6f), {4.2f, 3.8f, 2.2f}, Shade(leaf, c.dice.Range(0.85f, 1.1f)), 7);
    }
}

void SurfShack(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(8, 18);
    // The shack is 6 wide, so adding 3 puts its near wall, not its middle, at `beyond`.
    const float x = c.X(s.side, beyond + 3, s.y), z = c.GroundZ(s.side, beyond, s.y);
    const Color paint = Bright(c.dice), trim = Hex(0xfaf6ea), roof = Hex(0x6a4a2a);
    c.out.lit.Box({x, s.y, z + 1.8f}, {6, 8, 3.6f}, paint);
    c.out.lit.Box(BoxTilted({x, s.y, z + 3.9f}, {7.2f, 9, 0.3f}, {0, -s.side * 10, 0}), roof);
    const Vec3 face{x - s.side * 3.02f, s.y, z + 2.2f};
    c.out.lit.Panel(face, {-s.side, 0, 0}, 5, 1.2f, trim);
    // Wall, trim and lit sign are each 0.02 further out than the last, which keeps them from
    // flickering into each other.
    c.out.glow.Panel(face + Vec3(-s.side * 0.02f, 0, 0), {-s.side, 0, 0}, 3.6f, 0.6f, c.pal.accent);
    for (int k = 0; k < 4; ++k)
        Board(c.out.lit, {x - s.side * 3.4f, s.y - 3 + 2 * static_cast<float>(k), z}, -s.side * 12, Bright(c.dice));
}

void Surfboards(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(3, 26);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    // Gives two to five boards, set 0.9 apart along the road.
    const int n = 2 + c.dice.Below(4);
    for (int k = 0; k < n; ++k)
        Board(c.out.lit, at + Vec3(0, static_cast<float>(k) * 0.9f, 0), c.dice.Range(-12, 12), Bright(c.dice));
}

}  // namespace vx::props
