// Country props: conifers, rocks, hay, windmills, fences, tractors, barns, cows and curve signs.
#include <algorithm>

#include "scenes/props/Props.h"

namespace vx::props {

// Builds country scenery in two layers. The functions taking a MeshBuilder only know a shape:
// those given a matrix multiply it into each part, so the caller's Place moves, turns and scales
// the whole object. The functions taking a Context and a Spot choose a place beside the road
// through c.X and c.GroundZ, roll the variations and either call a shape function or add the parts
// themselves. Rolls share c.dice, so a changed number of rolls alters whatever is rolled
// afterwards.
void Conifer(MeshBuilder& m, const Vec3& base, float height, const Color& leaves, const Color& trunk, const Color& snow,
             bool snowy) {
    m.Column(base, height * 0.035f, height * 0.3f, trunk, 6);
    // Each row is start height, cone height and radius, as fractions of the tree's height. A tree
    // 10 tall gets cones from 1.8 to 6.8, 4 to 8.2 and 6 to 10, so they overlap and the last tip
    // lands exactly on the height asked for.
    const float tiers[3][3] = {{0.18f, 0.5f, 0.24f}, {0.4f, 0.42f, 0.19f}, {0.6f, 0.4f, 0.13f}};
    // A snow cap starts 45% up its tier, where the leaves have narrowed to 0.55 of the radius. At
    // 0.62 it is wider, and its tip ends at 1.01 of the tier, so it covers the leaves instead of
    // sinking into them.
    for (const auto& t : tiers) {
        const Vec3 at = base + Vec3(0, 0, height * t[0]);
        m.Cone(at, height * t[2], height * t[1], leaves, 7);
        if (snowy)
            m.Cone(at + Vec3(0, 0, height * t[1] * 0.45f), height * t[2] * 0.62f, height * t[1] * 0.56f, snow, 7);
    }
}

void Boulder(MeshBuilder& m, Dice& dice, const Vec3& base, float size, const Color& c) {
    for (int i = 0; i < 3; ++i) {
        const float k = size * dice.Range(0.55f, 1.f);
        // A ball is 0.9k tall but centred only 0.3k up, so its lowest 0.15k is buried and the rock
        // looks set in the ground.
        const Vec3 at = base + Vec3(dice.Range(-0.5f, 0.5f) * size, dice.Range(-0.5f, 0.5f) * size, k * 0.3f);
        m.Add(UnitSphere(6), BoxTilted(at, {k * 1.3f, k * 1.1f, k * 0.9f}, {0, 0, dice.Range(0, 90)}),
              Shade(c, dice.Range(0.85f, 1.1f)));
    }
}

void TractorShape(MeshBuilder& m, const glm::mat4& at, const Color& paint) {
    const Color tyre = Hex(0x1c1c1e), rim = Hex(0xe8c24a), dark = Hex(0x2a2b2e), glass = Hex(0x8fb3c8);
    // In its own frame the tractor points along +y and its wheels touch z = 0, so the matrix must
    // put the origin on the ground.
    m.Box(at * BoxAt({0, 0.7f, 1.25f}, {1.1f, 2.0f, 0.9f}), paint);                // bonnet
    m.Box(at * BoxAt({0, -0.7f, 1.0f}, {1.5f, 1.4f, 0.7f}), paint);                // body over the rear axle
    m.Box(at * BoxAt({0, -0.8f, 2.1f}, {1.4f, 1.2f, 1.5f}), glass);                // cab
    m.Box(at * BoxAt({0, -0.8f, 2.9f}, {1.6f, 1.4f, 0.12f}), paint);               // roof
    m.Box(at * BoxAt({0, 1.72f, 1.2f}, {0.9f, 0.06f, 0.6f}), dark);                // grille
    // The pipe starts at 1.6, inside the bonnet whose top is at 1.7, so no gap shows at its foot.
    m.Add(UnitCylinder(6), at * Upright({0.35f, 1.2f, 1.6f}, 0.07f, 1.0f), dark);  // exhaust
    for (float x : {-0.95f, 0.95f}) {
        m.Add(UnitCylinder(12), at * AlongX({x, -0.8f, 0.82f}, 0.82f, 0.55f), tyre);
        // The rim is as wide as the tyre but its centre is 3% further out, so it shows about 0.03
        // beyond the outer side.
        m.Add(UnitCylinder(8), at * AlongX({x * 1.03f, -0.8f, 0.82f}, 0.4f, 0.55f), rim);
        m.Add(UnitCylinder(10), at * AlongX({x * 0.8f, 1.3f, 0.48f}, 0.48f, 0.35f), tyre);
        m.Add(UnitCylinder(6), at * AlongX({x * 0.84f, 1.3f, 0.48f}, 0.22f, 0.36f), rim);
    }
}

void SnowmanShape(MeshBuilder& m, const glm::mat4& at, const Color& scarf) {
    const Color snow = Hex(0xf4f7fa), coal = Hex(0x1a1a1c);
    // The three balls overlap: the lowest ends at 1.55 and the next begins near 1.33, which keeps
    // the figure in one piece. The lowest also dips 0.05 into the ground.
    m.Add(UnitSphere(10), at * BoxAt({0, 0, 0.75f}, Vec3(1.6f)), snow);
    m.Add(UnitSphere(10), at * BoxAt({0, 0, 1.9f}, Vec3(1.15f)), snow);
    m.Add(UnitSphere(8), at * BoxAt({0, 0, 2.8f}, Vec3(0.8f)), snow);
    m.Add(UnitCylinder(8), at * Upright({0, 0, 2.38f}, 0.5f, 0.18f), scarf);
    m.Add(UnitCylinder(8), at * Upright({0, 0, 3.1f}, 0.3f, 0.45f), Hex(0x8a5a2a));  // bucket
    // The half turn about z points the carrot along -y. Eyes and buttons lie on that side too, so
    // the snowman faces opposite to the tractor's +y front.
    m.Add(UnitCone(6), at * BoxTilted({0, -0.6f, 2.82f}, {0.12f, 0.5f, 0.12f}, {0, 0, 180}), Hex(0xf07a1a));
    for (float x : {-0.15f, 0.15f}) m.Add(UnitSphere(4), at * BoxAt({x, -0.36f, 2.95f}, Vec3(0.09f)), coal);
    for (float z : {1.7f, 2.0f}) m.Add(UnitSphere(4), at * BoxAt({0, -0.57f, z}, Vec3(0.1f)), coal);
    for (float x : {-1.f, 1.f})
        m.Add(UnitBox(), at * BoxTilted({x * 0.9f, 0, 2.05f}, {0.9f, 0.07f, 0.07f}, {0, x * 20, 0}), Hex(0x5a3b20));
}

void HayBale(MeshBuilder& m, const glm::mat4& at) {
    m.Add(UnitCylinder(12), at * AlongX({0, 0, 0.75f}, 0.75f, 1.2f), Hex(0xd9b54a));
    // The bale's ends are at 0.6 either way, and these thin discs fill 0.60 to 0.62, lying right
    // on them. Their smaller radius leaves a lighter ring of hay outside.
    for (float x : {-0.61f, 0.61f}) m.Add(UnitCylinder(12), at * AlongX({x, 0, 0.75f}, 0.62f, 0.02f), Hex(0xb89234));
}

void Pine(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(3, 34);
    const float h = c.dice.Range(8, 16);
    const Vec3 base{c.X(s.side, beyond, s.y), s.y + c.dice.Range(-6, 6), c.GroundZ(s.side, beyond, s.y)};
    const Color leaves = Mix(Hex(0x24482b), Hex(0x35603a), c.dice.Range(0, 1));
    // With snowy false the snow colour is never used, so the white passed here has no effect.
    Conifer(c.out.lit, base, h, leaves, Hex(0x5a3d26), Color(1), false);
}

void Rock(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(2, 26);
    const Vec3 base{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    // Boulder gets the same dice and rolls its own lumps, so rocks of equal size still differ.
    Boulder(c.out.lit, c.dice, base, c.dice.Range(1.2f, 3.5f), Mix(c.pal.props, Hex(0x8a8580), 0.5f));
}

void Haystack(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(1, 30);
    const int n = 1 + c.dice.Below(3);
    for (int i = 0; i < n; ++i) {
        // Each bale steps 1.6 out and 1.3 along, about 2.06 in all. That is more than a bale's
        // 1.92 diagonal, so turned bales stay clear of one another.
        const Vec3 at{c.X(s.side, beyond + static_cast<float>(i) * 1.6f, s.y), s.y + static_cast<float>(i) * 1.3f,
                      c.GroundZ(s.side, beyond, s.y)};
        HayBale(c.out.lit, Place(at, c.dice.Range(-30, 30)));
    }
}

void Windmill(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(40, 70);
    const Vec3 base{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    const Color wall = Hex(0xe9e2d0), roof = Hex(0x6b4a36), sail = Hex(0xf4efe4), frame = Hex(0x7a5a3a);
    c.out.lit.Column(base, 3.4f, 3, Hex(0x9c7356), 10);
    c.out.lit.Add(UnitCone(10), Upright(base + Vec3(0, 0, 3), 3.2f, 22), wall);
    // By height 13 the tapering wall has narrowed to about 1.75, so this drum of radius 1.9
    // encloses it.
    c.out.lit.Column(base + Vec3(0, 0, 13), 1.9f, 3, wall, 10);
    c.out.lit.Cone(base + Vec3(0, 0, 16), 2.3f, 3.5f, roof, 10);
    // Four sails on a hub facing the road, seen face on from the car.
    const Vec3 hub = base + Vec3(0, -2.4f, 15.5f);
    // Four sails look the same after a quarter turn, so 0 to 90 degrees covers every pose.
    const float spin = c.dice.Range(0, 90);
    for (int k = 0; k < 4; ++k) {
        const float a = glm::radians(spin + 90.f * static_cast<float>(k));
        const Vec3 dir{std::cos(a), 0, std::sin(a)};
        c.out.lit.Beam(hub, hub + dir * 11.f, 0.25f, 0.25f, frame);
        // (dir.z, 0, -dir.x) is dir turned a quarter within the plane of the sails, so each cloth
        // lies on the same side of its spar, like a pinwheel. For a spar along +x the cloth hangs
        // below it.
        c.out.lit.Beam(hub + dir * 2.5f + Vec3(dir.z, 0, -dir.x) * 0.9f,
                       hub + dir * 11.f + Vec3(dir.z, 0, -dir.x) * 0.9f, 1.6f, 0.06f, sail);
    }
}

void Fence(Context& c, const Spot& s) {
    const float beyond = 18;
    const Color wood = Hex(0x8a6a48);
    // This loop makes 58 posts, the last at s.y + 113. Distance is fixed and nothing is rolled, so
    // neighbouring stretches can line up.
    for (float y = s.y - 115; y < s.y + 115; y += 4) {
        const float x = c.X(s.side, beyond, y), z = c.GroundZ(s.side, beyond, y);
        c.out.lit.Box({x, y, z + 0.6f}, {0.18f, 0.18f, 1.2f}, wood);
        // Rails are 4 long and centred 2 past the post, so they reach from this post to the y of
        // the next. Change them together with the step of the loop.
        c.out.lit.Box({x, y + 2, z + 0.95f}, {0.1f, 4, 0.15f}, wood);
        c.out.lit.Box({x, y + 2, z + 0.5f}, {0.1f, 4, 0.15f}, wood);
    }
}

void Tractor(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(14, 40);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    const Color paint = c.dice.Chance(0.5f) ? Hex(0xc8362a) : Hex(0x2f8a3c);
    // Heading stays within 60 degrees of the road's direction, either way round, so a tractor
    // never stands square across it.
    TractorShape(c.out.lit, Place(at, c.dice.Range(-60, 60) + (c.dice.Chance(0.5f) ? 180.f : 0.f), 1.3f), paint);
    // A trailer of hay behind it.
    if (c.dice.Chance(0.6f)) {
        const Vec3 back = at + Vec3(0, -6.5f, 0);
        // The bed is 4.2 long. Three bales at 0.8 scale are 1.2 thick and 1.3 apart, so they take
        // up 3.8 and fit with a small gap between them.
        c.out.lit.Box(back + Vec3(0, 0, 1.0f), {2.4f, 4.2f, 0.3f}, Hex(0x6b4a30));
        for (int i = 0; i < 3; ++i)
            HayBale(c.out.lit, Place(back + Vec3(0, -1.3f + 1.3f * static_cast<float>(i), 1.1f), 0, 0.8f));
    }
}

void Barn(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(30, 48);
    // Half of the barn's 14 width is added so that its near wall stands at `beyond`.
    const float x = c.X(s.side, beyond + 7, s.y), z = c.GroundZ(s.side, beyond, s.y);
    const Color red = Hex(0xa8322a), white = Hex(0xf2efe6), roof = Hex(0x5c5f66);
    c.out.lit.Box({x, s.y, z + 4}, {14, 18, 8}, red);
    // The roof is a square bar turned 45 degrees. Its half diagonal is about 7.42, so it peaks
    // near z + 15.4 and overhangs the walls by 0.42, while nearly all of its lower half is hidden
    // inside the barn.
    c.out.lit.Box(BoxTilted({x, s.y, z + 8}, {10.5f, 18.8f, 10.5f}, {0, 45, 0}), roof);
    // The doors face the road, with their white cross.
    const float fx = x - s.side * 7.05f;
    c.out.lit.Panel({fx, s.y, z + 2.6f}, {-s.side, 0, 0}, 6, 5.2f, Shade(red, 0.8f));
    // The door is 6 by 5.2, with a diagonal of about 7.9 at 41 degrees, so bars 7.6 long at 40
    // degrees cross it almost corner to corner.
    for (float a : {-1.f, 1.f})
        c.out.lit.Box(BoxTilted({fx - s.side * 0.05f, s.y, z + 2.6f}, {0.1f, 7.6f, 0.35f}, {a * 40, 0, 0}), white);
    c.out.lit.Box({fx - s.side * 0.05f, s.y, z + 5.3f}, {0.12f, 6.4f, 0.35f}, white);
    // A silo beside it.
    const Vec3 silo{x + s.side * 2, s.y + 13, z};
    c.out.lit.Column(silo, 3, 14, Hex(0xc9cdd2), 12);
    // The ball is as wide as the silo and centred on its top edge, so only the upper half shows,
    // as a dome.
    c.out.lit.Ball(silo + Vec3(0, 0, 14), {6, 6, 4}, Hex(0x9aa0a8), 10);
}

void Cow(Context& c, const Spot& s) {
    const int n = 1 + c.dice.Below(3);
    const float beyond = c.dice.Range(10, 40);
    for (int i = 0; i < n; ++i) {
        // The herd shares one distance, and each cow strays up to 4 across and 8 along from it.
        const Vec3 at{c.X(s.side, beyond + c.dice.Range(-4, 4), s.y), s.y + c.dice.Range(-8, 8),
                      c.GroundZ(s.side, beyond, s.y)};
        const glm::mat4 p = Place(at, c.dice.Range(0, 360));
        const Color white = Hex(0xf0ede6), black = Hex(0x1e1e20), pink = Hex(0xe0a8a0);
        c.out.lit.Box(p * BoxAt({0, 0, 1.25f}, {0.9f, 2.1f, 0.9f}), white);
        // The patches are thin plates lying on the flanks at 0.45. They differ from side to side
        // so that the two sides don't mirror each other.
        c.out.lit.Box(p * BoxAt({0.46f, 0.3f, 1.35f}, {0.02f, 0.8f, 0.6f}), black);
        c.out.lit.Box(p * BoxAt({-0.46f, -0.4f, 1.2f}, {0.02f, 0.7f, 0.5f}), black);
        c.out.lit.Box(p * BoxAt({0, 1.25f, 1.5f}, {0.55f, 0.7f, 0.55f}), black);
        c.out.lit.Box(p * BoxAt({0, 1.62f, 1.38f}, {0.45f, 0.12f, 0.3f}), pink);
        for (float lx : {-0.3f, 0.3f})
            for (float ly : {-0.8f, 0.8f}) c.out.lit.Box(p * BoxAt({lx, ly, 0.4f}, {0.2f, 0.2f, 0.8f}), white);
    }
}

void CurveSign(Context& c, const Spot& s) {
    const float x = c.X(s.side, 0.6f, s.y), z = c.GroundZ(s.side, 0.6f, s.y);
    const Color post = Hex(0x6a6d72), yellow = Hex(0xf4c21a), ink = Hex(0x141414);
    c.out.lit.Box({x, s.y, z + 0.8f}, {0.12f, 0.12f, 1.6f}, post);
    const Vec3 board{x, s.y - 0.1f, z + 2.0f};
    // The board's lower edge is at 1.5 and the post ends at 1.6, so they overlap.
    c.out.lit.Box(board, {1.8f, 0.08f, 1.0f}, yellow);
    // Chevrons pointing away from the drop.
    const float dir = -s.side;
    // The two tips land at -0.1 and 0.6 along dir, 0.7 apart and both within the board's half
    // width of 0.9.
    for (float k : {-0.45f, 0.25f}) {
        const Vec3 tip = board + Vec3(dir * (k + 0.35f), -0.06f, 0);
        // Each chevron is two bars, above and below the tip, tilted opposite ways. dir flips both
        // offset and tilt, so the sign mirrors itself on the other side of the road.
        c.out.lit.Box(BoxTilted(tip + Vec3(-dir * 0.12f, 0, 0.2f), {0.5f, 0.02f, 0.14f}, {0, -dir * 50, 0}), ink);
        c.out.lit.Box(BoxTilted(tip + Vec3(-dir * 0.12f, 0, -0.2f), {0.5f, 0.02f, 0.14f}, {0, dir * 50, 0}), ink);
    }
}

}  // namespace vx::props
