// Obstacle models, one builder per kind. Each stands on the ground at the origin with its width along x (across
// the road once the track builder has set it upright) and faces -y, towards the car.
#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {

// Builds one cone whose parts scale with h, except the 0.08 thick foot, which stays the same for
// every size. The cone starts at 0.08, right on top of the foot. Roadworks and Cones both use it,
// so a change of proportions here shows in both.
void Cone(MeshBuilder& m, const Vec3& at, float h) {
    m.Box(at + Vec3(0, 0, 0.04f), {0.7f * h, 0.7f * h, 0.08f}, Hex(0x222222));
    m.Cone(at + Vec3(0, 0, 0.08f), 0.28f * h, h, Hex(0xf06a1a), 10);
    m.Column(at + Vec3(0, 0, h * 0.45f), 0.17f * h, h * 0.16f, Hex(0xf4f4f4), 10);
}

// The unnamed int belongs to the signature that the kObstacles table needs; the builders here
// ignore it.
void RoadBarrier(Context& c, int) {
    c.out.lit.Box({0, 0, 1.1f}, {6, 0.35f, 1.1f}, Hex(0xe04a2f));
    // Gives five stripes, at -2.4, -1.2, 0, 1.2 and 2.4. The limit of 2.6 lies well past the last
    // one, so float rounding in the sum can't drop it.
    for (float x = -2.4f; x < 2.6f; x += 1.2f)
        c.out.glow.Box(BoxTilted({x, -0.2f, 1.1f}, {0.35f, 0.05f, 1.2f}, {0, 40, 0}), Hex(0xf2f2f2));
    // The feet reach from the ground to 0.7 and the board starts at 0.55, so the two overlap and
    // no gap shows between them.
    for (float x : {-2.5f, 2.5f}) c.out.lit.Box({x, 0, 0.35f}, {0.3f, 1.4f, 0.7f}, Hex(0x3c4046));
}

void Roadworks(Context& c, int) {
    // A barrier board on trestles with a flashing lamp, cones in front.
    for (float x : {-2.2f, 2.2f}) c.out.lit.Box({x, 0, 0.5f}, {0.12f, 1.2f, 1.1f}, Hex(0x3c4046));
    c.out.lit.Box({0, 0, 1.05f}, {5.2f, 0.15f, 0.55f}, Hex(0xf4f4f4));
    // Six red blocks from -2.2 to 2.3. Each is 0.45 wide, half of the 0.9 step, so red and white
    // come out equally wide. They sit at y -0.09, just clear of the board's front at -0.075, so
    // the two faces don't fight for the same depth.
    for (float x = -2.2f; x < 2.4f; x += 0.9f) c.out.lit.Box({x, -0.09f, 1.05f}, {0.45f, 0.02f, 0.55f}, Hex(0xe8402a));
    c.out.glow.Ball({2.2f, 0, 1.55f}, Vec3(0.35f), Hex(0xffb020), 6);
    for (float x : {-1.8f, 0.f, 1.8f}) Cone(c.out.lit, {x, -1.2f, 0}, 0.9f);
}

void HayBales(Context& c, int) {
    for (float x : {-1.6f, 0.f, 1.6f}) HayBale(c.out.lit, Place({x, 0, 0}, 90));
    // The fourth bale is slightly smaller and lies on top, at x 0.8, midway between the bales at 0
    // and 1.6.
    HayBale(c.out.lit, Place({0.8f, 0, 1.35f}, 90, 0.9f));
}

void Tractor(Context& c, int) { TractorShape(c.out.lit, Place({0, 0, 0}, 0, 1.1f), Hex(0x2f8a3c)); }

void FallenRocks(Context& c, int) {
    // A dice of its own with a fixed seed gives the same rocks on each build and takes no rolls
    // from the shared c.dice, so placing this obstacle doesn't shift other random scenery.
    Dice d(7);
    for (float x : {-1.8f, 0.2f, 1.9f})
        Boulder(c.out.lit, d, {x, d.Range(-0.5f, 0.5f), 0}, d.Range(1.1f, 1.6f), Mix(c.pal.props, Hex(0x8a8580), 0.5f));
}

void Cones(Context& c, int) {
    // Five cones, from -2 to 2. The limit is a little above 2 so that the cone at 2 is included.
    for (float x = -2; x <= 2.01f; x += 1) Cone(c.out.lit, {x, 0, 0}, 0.85f);
    c.out.lit.Box({0, 0.3f, 1.2f}, {2.2f, 0.06f, 0.8f}, Hex(0xf4c21a));
    // The dark bar lies against the front of the yellow sign, which ends at y 0.27. The post at y
    // 0.35 stands behind the sign, so neither hides the other.
    c.out.lit.Box({0, 0.26f, 1.2f}, {1.6f, 0.02f, 0.16f}, Hex(0x141414));
    c.out.lit.Box({0, 0.35f, 0.6f}, {0.08f, 0.08f, 1.2f}, Hex(0x6a6d72));
}

void TankTrap(Context& c, int) {
    // Czech hedgehogs: three crossed girders each, and barbed wire between them. Bare steel, lighter than the
    // cracked asphalt it stands on, with a painted hazard band on each girder that still shows in the ash.
    const Color steel = Hex(0x8c867a), rust = Hex(0xa8683e), band = Hex(0xf2c21b);
    for (float x : {-1.7f, 1.7f}) {
        // The centre where the three girders cross. Their ends are 0.8 below and above it, so the
        // feet touch the ground and the tips reach 1.6.
        const Vec3 at{x, 0, 0.8f};
        c.out.lit.Beam(at + Vec3(-0.9f, -0.9f, -0.8f), at + Vec3(0.9f, 0.9f, 0.8f), 0.22f, 0.22f, steel);
        c.out.lit.Beam(at + Vec3(0.9f, -0.9f, -0.8f), at + Vec3(-0.9f, 0.9f, 0.8f), 0.22f, 0.22f, rust);
        c.out.lit.Beam(at + Vec3(0, 0.9f, -0.8f), at + Vec3(0, -0.9f, 0.8f), 0.22f, 0.22f, steel);
        // These are the offsets of the three upper girder ends, so they must change along with the
        // beams above. The band covers 0.55 to 0.8 of each arm, which is 1.24 to 1.44 above the
        // ground, and is slightly thicker than the girder (0.235 against 0.22) so that it shows on
        // all sides.
        for (const Vec3& d : {Vec3(0.9f, 0.9f, 0.8f), Vec3(-0.9f, 0.9f, 0.8f), Vec3(0, -0.9f, 0.8f)})
            c.out.glow.Beam(at + d * 0.55f, at + d * 0.8f, 0.235f, 0.235f, band);
    }
    for (float z : {0.5f, 1.0f}) c.out.lit.Beam({-2.6f, 0.1f, z}, {2.6f, -0.1f, z + 0.1f}, 0.03f, 0.03f, Hex(0x2a2824));
}

void BurntCar(Context& c, int) {
    // Scorched paint a shade lighter than the night road, and embers still glowing on the roof and bonnet.
    CarShell(c.out.lit, {0, 0, 0}, 90, Hex(0x8a6e5c), Hex(0x222222), true);
    for (const Vec3& at : {Vec3(0.3f, 0, 1.45f), Vec3(-0.5f, 0.2f, 1.4f), Vec3(1.4f, -0.1f, 0.95f)})
        c.out.glow.Ball(at, Vec3(0.22f), Hex(0xff7a26), 6);
}

void Barricade(Context& c, int) {
    const Color wood = Hex(0x94683f), tape = Hex(0xf2c21b);
    // Each trestle is two legs that start on opposite sides and meet at the same point, 1.2 up,
    // which is the middle of the top board.
    for (float x : {-2.5f, 2.5f}) {
        c.out.lit.Beam({x - 0.4f, -0.6f, 0}, {x, 0, 1.2f}, 0.15f, 0.15f, wood);
        c.out.lit.Beam({x + 0.4f, 0.6f, 0}, {x, 0, 1.2f}, 0.15f, 0.15f, wood);
    }
    c.out.lit.Box({0, 0, 1.2f}, {6, 0.2f, 0.3f}, wood);
    c.out.lit.Box(BoxTilted({0, -0.1f, 0.7f}, {5.6f, 0.15f, 0.25f}, {0, 8, 0}), Shade(wood, 0.8f));
    c.out.glow.Box(BoxTilted({0, -0.16f, 1.25f}, {6.2f, 0.02f, 0.16f}, {0, -4, 0}), tape);
    // This tape sits further forward than the one above because the lower board's front reaches y
    // -0.175; at -0.16 the board would cover it where they cross.
    c.out.glow.Box(BoxTilted({0, -0.18f, 0.9f}, {5.8f, 0.02f, 0.14f}, {0, 5, 0}), tape);
}

void Coffin(Context& c, int) {
    // Pale, weathered boards with a brass rim that catches the moon, against the dark road.
    const Color wood = Hex(0x7a5a40), brass = Hex(0xd8b05a);
    c.out.lit.Box(BoxTilted({0, 0, 0.5f}, {2.6f, 1.0f, 0.7f}, {0, 0, 10}), wood);
    // The lid shares the body's 10 degree turn but is shifted 0.2 and tilted, so it looks pushed
    // ajar.
    c.out.lit.Box(BoxTilted({0.2f, 0, 0.92f}, {2.5f, 0.9f, 0.14f}, {0, -12, 10}), Shade(wood, 1.2f));
    c.out.lit.Box(BoxTilted({-0.2f, -0.52f, 0.55f}, {0.6f, 0.03f, 0.1f}, {0, 0, 10}), brass);
    // The rim has the lid's centre and angles and is 0.06 longer and wider but much thinner, so
    // only a 0.03 edge shows around the lid. Move or tilt the two together.
    c.out.glow.Box(BoxTilted({0.2f, 0, 0.92f}, {2.56f, 0.96f, 0.03f}, {0, -12, 10}), Shade(brass, 0.8f));
    c.out.lit.Box({1.8f, 0.4f, 0.9f}, {0.15f, 0.15f, 1.8f}, Hex(0x6a6a70));
    c.out.lit.Box({1.8f, 0.4f, 1.3f}, {0.8f, 0.15f, 0.15f}, Hex(0x6a6a70));
}

void Barrels(Context& c, int) {
    // Three drums; on a dark map they leak something that glows.
    const Color drum = c.pal.night ? Hex(0x5e7a3e) : Hex(0x8a3a24);
    for (float x : {-1.2f, 0.f, 1.2f}) {
        c.out.lit.Column({x, 0, 0}, 0.5f, 1.4f, drum, 10);
        c.out.lit.Column({x, 0, 0.45f}, 0.52f, 0.08f, Shade(drum, 0.6f), 10);
        // The glowing disc runs from 1.38 to 1.42, so it rises 0.02 above the drum's top at 1.4;
        // any lower and the drum would hide it.
        if (c.pal.night) c.out.glow.Column({x, 0, 1.38f}, 0.42f, 0.04f, Hex(0x7aff3a), 10);
    }
    if (c.pal.night) c.out.glow.Add(UnitCylinder(10), Upright({0.6f, -1, 0.005f}, 1.2f, 0.01f), Hex(0x5adf2a));
}

void Cactus(Context& c, int) {
    for (float x : {-1.1f, 1.2f}) {
        const float h = x < 0 ? 3.4f : 2.6f;
        const Color green = Mix(c.pal.props, Hex(0x4f7a3a), 0.3f);
        c.out.lit.Column({x, 0, 0}, 0.4f, h, green, 8);
        c.out.lit.Ball({x, 0, h}, Vec3(0.8f, 0.8f, 0.6f), green, 6);
        // The arm goes out to the side, and the next column starts exactly at the end of this rod.
        // Both use fractions of h, so the arm's tip is at 0.8 of the height on either cactus: 2.72
        // on the one that is 3.4 tall.
        c.out.lit.Rod({x, 0, h * 0.45f}, {x + 0.8f, 0, h * 0.5f}, 0.26f, green, 6);
        c.out.lit.Column({x + 0.8f, 0, h * 0.5f}, 0.26f, h * 0.3f, green, 6);
    }
}

void Tumbleweed(Context& c, int) {
    Dice d(13);
    const Color twig = Hex(0x9a7a4a);
    const Vec3 centre{0, 0, 1.2f};
    for (int i = 0; i < 18; ++i) {
        // Normalizing a random vector and scaling it by 1.2 puts both twig ends on a sphere of
        // radius 1.2. The centre is also 1.2 up, so the ball of twigs rests on the ground without
        // sinking in.
        const Vec3 a = centre + glm::normalize(Vec3(d.Range(-1, 1), d.Range(-1, 1), d.Range(-1, 1))) * 1.2f;
        const Vec3 b = centre + glm::normalize(Vec3(d.Range(-1, 1), d.Range(-1, 1), d.Range(-1, 1))) * 1.2f;
        c.out.lit.Rod(a, b, 0.05f, Shade(twig, d.Range(0.8f, 1.1f)), 3);
    }
    c.out.lit.Ball(centre, Vec3(1.2f), Shade(twig, 0.6f), 6);
}

void RedRock(Context& c, int) {
    Dice d(17);
    Boulder(c.out.lit, d, {0, 0, 0}, 2.0f, Mix(c.pal.accent, Hex(0x9a5a3a), 0.5f));
}

void Skull(Context& c, int) {
    const Color bone = Hex(0xeee6d2);
    c.out.lit.Ball({0, 0, 0.6f}, {1.1f, 1.6f, 0.9f}, bone, 8);
    c.out.lit.Ball({0, -0.9f, 0.45f}, {0.7f, 0.9f, 0.55f}, bone, 6);
    // Here x is only a side, -1 or 1, that mirrors the eye and horn. The second horn piece starts
    // where the first ends and is thinner, so the horn bends and tapers.
    for (float x : {-1.f, 1.f}) {
        c.out.lit.Panel({x * 0.25f, -0.76f, 0.75f}, {0, -1, 0}, 0.25f, 0.22f, Hex(0x2a2420));
        c.out.lit.Rod({x * 0.4f, 0, 0.9f}, {x * 1.4f, -0.1f, 1.1f}, 0.14f, bone, 6);
        c.out.lit.Rod({x * 1.4f, -0.1f, 1.1f}, {x * 1.8f, -0.4f, 1.7f}, 0.09f, bone, 5);
    }
}

void Drift(Context& c, int) {
    // Goes to the terrain mesh in the ground's own colour, so the drift blends with the land. The
    // ball is centred at ground level, so only its upper half, 0.8 high, shows.
    c.out.terrain.Ball({0, 0, 0}, {6, 2.6f, 1.6f}, c.pal.ground, 10);
    c.out.terrain.Ball({1.4f, 0.3f, 0.3f}, {3, 2, 1.4f}, Shade(c.pal.ground, 0.95f), 8);
}

void Marker(Context& c, int) {
    for (float x : {-2.f, 2.f}) c.out.lit.Box({x, 0, 0.6f}, {0.1f, 0.1f, 1.2f}, Hex(0x8a6a48));
    c.out.lit.Box({0, 0, 1.05f}, {4, 0.02f, 0.12f}, c.pal.walls);
}

void Crate(Context& c, int) {
    const Color paint = Hex(0xe07b22);
    c.out.lit.Box({0, 0, 1.3f}, {6.1f, 2.45f, 2.6f}, paint);
    // Seven ribs on each long side, from -2.7 to 2.7. They stick out to y -1.265, which is why the
    // white panel below is placed at -1.28, in front of them.
    for (float x = -2.7f; x < 2.8f; x += 0.9f)
        for (float y : {-1.24f, 1.24f}) c.out.lit.Box({x, y, 1.3f}, {0.35f, 0.05f, 2.4f}, Shade(paint, 0.78f));
    c.out.lit.Panel({0, -1.28f, 2.0f}, {0, -1, 0}, 2.4f, 0.5f, Hex(0xf4f4f4));
}

void Forklift(Context& c, int) {
    const Color yellow = Hex(0xf2b61a), dark = Hex(0x2a2b2e);
    c.out.lit.Box({0, 0.4f, 0.8f}, {1.4f, 2.2f, 1.0f}, yellow);
    c.out.lit.Box({0, 1.1f, 1.1f}, {1.3f, 0.8f, 1.4f}, dark);
    for (float x : {-0.6f, 0.6f}) {
        c.out.lit.Box({x, 0.1f, 2.1f}, {0.08f, 0.08f, 1.6f}, dark);
        c.out.lit.Box({x, -0.5f, 1.6f}, {0.1f, 0.1f, 3.2f}, Hex(0x5a5e64));
        c.out.lit.Box({x * 0.7f, -1.2f, 0.25f}, {0.15f, 1.3f, 0.08f}, Hex(0x5a5e64));
        // The wheel centres are as high as the wheels' radius, 0.35, so the wheels touch the
        // ground.
        for (float y : {-0.3f, 1.1f}) c.out.lit.Add(UnitCylinder(8), AlongX({x * 1.2f, y, 0.35f}, 0.35f, 0.3f), dark);
    }
    c.out.lit.Box({0, 0.2f, 2.9f}, {1.4f, 1.6f, 0.1f}, dark);
    // The load starts at 0.3, just above the fork tops at 0.29, and lies within the length of the
    // forks.
    c.out.lit.Box({0, -1.2f, 0.55f}, {1.4f, 1.2f, 0.5f}, Hex(0x9a7a4a));
}

void Pallets(Context& c, int) {
    const Color wood = Hex(0xb08a5a);
    for (int k = 0; k < 3; ++k) {
        const float z = 0.15f + 0.3f * static_cast<float>(k);
        c.out.lit.Box({0, 0, z}, {3, 1.8f, 0.12f}, wood);
        for (float x : {-1.3f, 0.f, 1.3f}) c.out.lit.Box({x, 0, z - 0.1f}, {0.3f, 1.8f, 0.16f}, Shade(wood, 0.8f));
    }
    // The boxes start at 0.8, while the top pallet's deck ends at 0.81, so they rest on the stack
    // with no visible gap. A change in the number or spacing of pallets must move them too.
    for (float x : {-0.8f, 0.7f}) c.out.lit.Box({x, 0, 1.35f}, {1.3f, 1.4f, 1.1f}, Hex(0xc8a878));
    c.out.lit.Box({-0.8f, -0.71f, 1.35f}, {0.6f, 0.02f, 0.3f}, Hex(0x2a2a2a));
}

void CableDrum(Context& c, int) {
    const Color wood = Hex(0x9a7448), cable = Hex(0x2a2a2e);
    for (float x : {-1.1f, 1.1f}) c.out.lit.Add(UnitCylinder(14), AlongX({x, 0, 1.3f}, 1.3f, 0.2f), wood);
    // The cable is 2.0 long and so fills the space between the inner faces of the two flanges,
    // which are at -1 and 1.
    c.out.lit.Add(UnitCylinder(12), AlongX({0, 0, 1.3f}, 0.95f, 2.0f), cable);
}

void Esky(Context& c, int) {
    const Color blue = Hex(0x2a6ad8), white = Hex(0xf4f4f4);
    for (float x : {-1.3f, 1.2f}) {
        c.out.lit.Box({x, 0, 0.45f}, {1.3f, 0.8f, 0.8f}, x < 0 ? blue : Hex(0xe8402a));
        c.out.lit.Box({x, 0, 0.9f}, {1.35f, 0.85f, 0.15f}, white);
        c.out.lit.Box({x, 0, 1.05f}, {0.7f, 0.12f, 0.1f}, white);
    }
    c.out.lit.Box({0, -0.6f, 0.02f}, {1.6f, 1.0f, 0.04f}, Hex(0xf2c21b));
}

void FallenUmbrella(Context& c, int) {
    const Color a = Hex(0xe8402a), b = Hex(0xf4f4f4);
    c.out.lit.Add(UnitCone(10), BoxTilted({0, 0, 1.0f}, {3, 1.0f, 3}, {0, 70, 0}), a);
    c.out.lit.Add(UnitCone(10), BoxTilted({0.05f, 0, 1.0f}, {1.8f, 1.02f, 1.8f}, {0, 70, 0}), b);
    c.out.lit.Rod({0.4f, 0, 0.9f}, {2.6f, 0, 0.1f}, 0.05f, Hex(0xd8d8d0), 5);
    // A deck chair beside it.
    c.out.lit.Box(BoxTilted({-2, 0, 0.45f}, {0.8f, 1.4f, 0.05f}, {25, 0, 0}), Hex(0x2a9ab4));
    c.out.lit.Box({-2, 0.3f, 0.2f}, {0.85f, 0.06f, 0.4f}, Hex(0xd8d8d0));
}

void Kangaroo(Context& c, int) {
    const Color fur = Hex(0xa8643a), pale = Hex(0xd8a878);
    c.out.lit.Add(UnitSphere(8), BoxTilted({0, 0.1f, 1.0f}, {0.8f, 0.9f, 1.4f}, {-15, 0, 0}), fur);
    c.out.lit.Add(UnitSphere(6), BoxAt({0, -0.15f, 1.05f}, {0.5f, 0.3f, 0.8f}), pale);
    // The head is towards -y and the tail towards +y, so the animal faces the car.
    c.out.lit.Add(UnitSphere(6), BoxAt({0, -0.25f, 1.9f}, {0.38f, 0.5f, 0.4f}), fur);
    for (float x : {-0.12f, 0.12f}) c.out.lit.Box({x, -0.15f, 2.2f}, {0.08f, 0.06f, 0.3f}, fur);
    c.out.lit.Rod({0, 0.4f, 0.5f}, {0, 1.6f, 0.1f}, 0.14f, fur, 6);
    for (float x : {-0.25f, 0.25f}) {
        c.out.lit.Box({x, 0.05f, 0.3f}, {0.2f, 0.5f, 0.6f}, fur);
        c.out.lit.Box({x, -0.3f, 0.05f}, {0.16f, 0.7f, 0.1f}, fur);
        c.out.lit.Box({x * 0.8f, -0.35f, 1.25f}, {0.08f, 0.3f, 0.08f}, fur);
    }
}

void BeachFlags(Context& c, int) {
    for (float x : {-1.8f, 1.8f}) {
        c.out.lit.Column({x, 0, 0}, 0.06f, 2.6f, Hex(0xd8d8d8), 5);
        c.out.lit.Box({x + 0.55f, 0, 2.35f}, {1.0f, 0.04f, 0.45f}, Hex(0xe02a22));
        // The yellow half ends at 2.125, exactly where the red half above begins, so the flag
        // reads as one piece.
        c.out.lit.Box({x + 0.55f, 0, 1.9f}, {1.0f, 0.04f, 0.45f}, Hex(0xf6d020));
    }
    c.out.lit.Box(BoxTilted({0, 0, 0.55f}, {3.2f, 0.12f, 0.8f}, {0, 12, 0}), Hex(0xf6d020));
    c.out.lit.Box(BoxTilted({0, -0.07f, 0.55f}, {2.6f, 0.02f, 0.2f}, {0, 12, 0}), Hex(0xe02a22));
}

void IceBlock(Context& c, int) {
    const Color ice = Hex(0xa8d4f0), deep = Hex(0x78aee0);
    c.out.glow.Box(BoxTilted({-0.9f, 0, 0.7f}, {1.6f, 1.4f, 1.4f}, {0, 0, 8}), Shade(ice, 0.95f));
    c.out.lit.Box(BoxTilted({0.9f, 0.1f, 0.6f}, {1.5f, 1.3f, 1.2f}, {0, 0, -6}), deep);
    // The top block starts at about 1.3, between the tops of the lower two (1.4 and 1.2), so it
    // sinks a little into the taller one and looks settled.
    c.out.glow.Box(BoxTilted({0, 0, 1.8f}, {1.4f, 1.2f, 1.0f}, {0, 6, 20}), ice);
}

void LogPile(Context& c, int) {
    const Color bark = Hex(0xeeece6), mark = Hex(0x2a2a2a), cut = Hex(0xd8b888);
    // Each row is its height and its number of logs, stored as a float because the centring below
    // uses it in float arithmetic.
    const float rows[3][2] = {{0.35f, 4}, {0.95f, 3}, {1.55f, 2}};
    for (const auto& r : rows)
        for (int k = 0; k < static_cast<int>(r[1]); ++k) {
            const float x = (static_cast<float>(k) - (r[1] - 1) / 2) * 0.05f;
            const float z = r[0];
            // Centres the row on y 0. Four logs lie at -0.99, -0.33, 0.33 and 0.99, and three at
            // -0.66, 0 and 0.66, so each row rests over the gaps of the one below. The 0.66 step
            // is just over a log's 0.64 diameter.
            const float y = (static_cast<float>(k) - (r[1] - 1) / 2) * 0.66f;
            c.out.lit.Add(UnitCylinder(8), AlongX({x, y, z}, 0.32f, 4.6f), bark);
            c.out.lit.Box({x, y - 0.3f, z + 0.1f}, {1.2f, 0.04f, 0.08f}, mark);
            c.out.lit.Add(UnitCylinder(8), AlongX({2.31f, y, z}, 0.28f, 0.02f), cut);
        }
}

void Matryoshka(Context& c, int) {
    const Color red = Hex(0xc8372d), face = Hex(0xf6e0c8), gold = Hex(0xe0b020);
    const float xs[3] = {-1.5f, 0.1f, 1.5f}, ks[3] = {1.2f, 0.9f, 0.65f};
    for (int i = 0; i < 3; ++i) {
        // Every size and height is multiplied by k, so the smaller dolls keep their proportions
        // and still stand on the ground.
        const float k = ks[i], x = xs[i];
        c.out.lit.Ball({x, 0, 0.75f * k}, Vec3(1.3f, 1.3f, 1.6f) * k, i == 1 ? Hex(0x2a5ad8) : red, 10);
        c.out.lit.Ball({x, 0, 1.75f * k}, Vec3(0.95f) * k, i == 1 ? Hex(0x2a5ad8) : red, 10);
        c.out.lit.Ball({x, -0.22f * k, 1.8f * k}, Vec3(0.6f, 0.55f, 0.6f) * k, face, 8);
        c.out.lit.Ball({x, -0.45f * k, 0.7f * k}, Vec3(0.7f, 0.5f, 0.7f) * k, gold, 6);
    }
}

void Boards(Context& c, int) {
    static constexpr std::array<unsigned, 5> kPaint = {0xe8402a, 0xf2c21b, 0x2ab0c8, 0xf27ab0, 0x3aa04a};
    for (int k = 0; k < 5; ++k) {
        const float x = -2 + static_cast<float>(k);
        const Color paint = Hex(kPaint[static_cast<std::size_t>(k)]);
        // A squashed sphere makes the rounded board. The tilt goes from -8 to 8 degrees in steps
        // of 4, which fans the five boards out around the upright middle one.
        c.out.lit.Add(UnitSphere(8),
                      BoxTilted({x, 0, 1.2f}, {0.65f, 0.12f, 2.4f}, {0, -8 + 4 * static_cast<float>(k), 0}), paint);
    }
    c.out.lit.Box({0, 0.2f, 0.4f}, {5, 0.15f, 0.15f}, Hex(0x8a6a48));
    for (float x : {-2.6f, 2.6f}) c.out.lit.Box({x, 0.2f, 0.6f}, {0.15f, 0.15f, 1.2f}, Hex(0x8a6a48));
}

void TyreStack(Context& c, int) {
    for (float x : {-1.8f, 0.f, 1.8f})
        for (int k = 0; k < 4; ++k) {
            const float z = 0.17f + 0.34f * static_cast<float>(k);
            // Tyres are 0.34 apart but 0.32 tall, and the 0.02 gap keeps them readable as separate
            // tyres.
            c.out.lit.Column({x, 0, z - 0.17f}, 0.6f, 0.32f, Hex(0x1c1c1e), 12);
            // Only the third tyre gets a band in the map's accent colour. The band is slightly
            // wider than the tyre, 0.62 against 0.6, so that it shows, and is centred on the
            // tyre's height.
            if (k == 2) c.out.lit.Column({x, 0, z - 0.12f}, 0.62f, 0.22f, c.pal.accent, 12);
        }
}

void SkyBoulder(Context& c, int) {
    Dice d(19);
    Boulder(c.out.lit, d, {0, 0, 0}, 1.8f, Mix(c.pal.walls, Hex(0x6a5f5a), 0.5f));
    for (int i = 0; i < 5; ++i) {
        const Vec3 at{d.Range(-1.2f, 1.2f), d.Range(-0.5f, 0.5f), d.Range(0.8f, 1.6f)};
        // The 90 about x stands the cone's long y side upright, and the random 30 either way makes
        // each crystal lean differently.
        c.out.glow.Add(UnitCone(5), BoxTilted(at, {0.5f, 1.6f, 0.5f}, {90 + d.Range(-30, 30), 0, d.Range(-30, 30)}),
                       Mix(c.pal.accent, Hex(0xffffff), d.Range(0, 0.4f)));
    }
}

// The name is what FindObstacle matches, and it can differ from the builder's: "Umbrella" is
// FallenUmbrella and "Surfboards" is Boards. The two numbers follow the model's extent along x and
// y, such as 6 and 1.4 for RoadBarrier's board and feet, so update them when a shape changes. The
// array size must grow with each new row; too large a size would leave empty entries at the end.
constexpr std::array<ObstacleKind, 31> kObstacles = {{
    {"RoadBarrier", 6, 1.4f, RoadBarrier},
    {"Roadworks", 5.2f, 2.4f, Roadworks},
    {"HayBales", 4.8f, 1.6f, HayBales},
    {"Tractor", 2.8f, 4.6f, Tractor},
    {"FallenRocks", 5, 2.6f, FallenRocks},
    {"Cones", 4.6f, 1.2f, Cones},
    {"TankTrap", 5.2f, 2, TankTrap},
    {"BurntCar", 4.4f, 2, BurntCar},
    {"Barricade", 6, 1.4f, Barricade},
    {"Coffin", 3.4f, 1.2f, Coffin},
    {"Barrels", 3.6f, 1.2f, Barrels},
    {"Cactus", 3.4f, 1.2f, Cactus},
    {"Tumbleweed", 2.6f, 2.6f, Tumbleweed},
    {"RedRock", 4, 3, RedRock},
    {"Skull", 4, 2, Skull},
    {"Drift", 6, 2.6f, Drift},
    {"Marker", 4, 1, Marker},
    {"Crate", 6.1f, 2.5f, Crate},
    {"Forklift", 2, 3.6f, Forklift},
    {"Pallets", 3, 1.8f, Pallets},
    {"CableDrum", 2.6f, 2.6f, CableDrum},
    {"Esky", 3.8f, 1.2f, Esky},
    {"Umbrella", 4.6f, 2, FallenUmbrella},
    {"Kangaroo", 1.6f, 2.2f, Kangaroo},
    {"BeachFlags", 4.4f, 1.2f, BeachFlags},
    {"IceBlock", 3.6f, 1.6f, IceBlock},
    {"LogPile", 4.6f, 2, LogPile},
    {"Matryoshka", 4.2f, 1.6f, Matryoshka},
    {"Surfboards", 5.4f, 1.2f, Boards},
    {"TyreStack", 5, 1.4f, TyreStack},
    {"SkyBoulder", 4, 3, SkyBoulder},
}};

}  // namespace

// Exact, case-sensitive search in table order. The pointer refers to the static table, so it stays
// valid for the whole run and the caller must not free it.
const ObstacleKind* FindObstacle(std::string_view name) {
    for (const ObstacleKind& k : kObstacles)
        if (k.name == name) return &k;
    // An unknown name gives null, so callers must check before using the result.
    return nullptr;
}
// A view of the table itself, in its order, with nothing copied.
std::span<const ObstacleKind> AllObstacles() { return kObstacles; }

}  // namespace vx::props
