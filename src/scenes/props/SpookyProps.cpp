// Zombie town props: graves, dead trees and the undead by the road.
#include <algorithm>
#include <array>

#include "scenes/props/Props.h"

namespace vx::props {

// Graves, dead trees and groups of walking figures are placed beside the road from random draws,
// all in the lit mesh. Each prop takes its ground height once and builds upwards from it. Figure
// is the shared body builder: Zombie calls it with raised arms, and the marshal post among the
// race props calls it with lowered ones.
void Figure(MeshBuilder& m, const Vec3& base, float height, const Color& shirt, const Color& trousers,
            const Color& skin, float armsForward) {
    const float k = height / 1.8f;
    for (float x : {-0.14f, 0.14f}) m.Box(base + Vec3(x * k, 0, 0.45f * k), Vec3(0.18f, 0.2f, 0.9f) * k, trousers);
    m.Box(base + Vec3(0, 0, 1.2f * k), Vec3(0.5f, 0.28f, 0.62f) * k, shirt);
    m.Box(base + Vec3(0, 0, 1.64f * k), Vec3(0.26f, 0.26f, 0.28f) * k, skin);
    for (float x : {-0.32f, 0.32f}) {
        // The value works as a switch at 0.5, not as a blend. Raised arms reach towards negative y
        // and are bare skin, while hanging ones take the shirt colour.
        if (armsForward > 0.5f)
            m.Box(base + Vec3(x * k, -0.32f * k, 1.38f * k), Vec3(0.13f, 0.62f, 0.13f) * k, skin);
        else
            m.Box(base + Vec3(x * k, 0, 1.15f * k), Vec3(0.13f, 0.14f, 0.6f) * k, shirt);
    }
}

void Grave(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(3, 30);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    const Color stone = Mix(Hex(0x6a6a70), Hex(0x8a8a86), c.dice.Range(0, 1));
    const float tilt = c.dice.Range(-12, 12);
    // About three in ten graves are a cross and the rest a slab. Both parts of the cross share one
    // tilt, so they lean together.
    if (c.dice.Chance(0.3f)) {
        c.out.lit.Box(BoxTilted(at + Vec3(0, 0, 0.9f), {0.18f, 0.18f, 1.8f}, {tilt, 0, 0}), stone);
        c.out.lit.Box(BoxTilted(at + Vec3(0, 0, 1.3f), {1.0f, 0.18f, 0.18f}, {tilt, 0, 0}), stone);
    } else {
        c.out.lit.Box(BoxTilted(at + Vec3(0, 0, 0.6f), {0.9f, 0.25f, 1.2f}, {tilt, 0, c.dice.Range(-10, 10)}), stone);
        c.out.lit.Add(UnitCylinder(8), BoxTilted(at + Vec3(0, 0, 1.2f), {0.9f, 0.25f, 0.9f}, {tilt, 0, 0}), stone);
    }
    // The grave's mound.
    c.out.lit.Ball(at + Vec3(0, 1.2f, 0), {1.1f, 2.0f, 0.5f}, Mix(c.pal.ground, Hex(0x2a2018), 0.5f), 6);
}

void DeadTree(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(3, 30);
    const Vec3 base{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    const float h = c.dice.Range(6, 11);
    const Color bark = Hex(0x2e2622);
    const Vec3 top = base + Vec3(c.dice.Range(-1, 1), c.dice.Range(-1, 1), h);
    c.out.lit.Rod(base, top, 0.35f, bark, 5);
    for (int k = 0; k < 5; ++k) {
        // Branches leave the trunk between 40 and 95 percent of its height, along the line from
        // base to top, so they stay attached when the trunk leans.
        const Vec3 from = base + (top - base) * c.dice.Range(0.4f, 0.95f);
        // The rise is at least 0.5, so no branch droops. Its end point is kept because the twig
        // starts there.
        const Vec3 to = from + Vec3(c.dice.Range(-3, 3), c.dice.Range(-3, 3), c.dice.Range(0.5f, 3));
        c.out.lit.Rod(from, to, 0.12f, bark, 4);
        c.out.lit.Rod(to, to + Vec3(c.dice.Range(-1.2f, 1.2f), c.dice.Range(-1.2f, 1.2f), c.dice.Range(0.3f, 1.2f)),
                      0.06f, bark, 3);
    }
}

void Zombie(Context& c, const Spot& s) {
    static constexpr std::array<unsigned, 5> kRags = {0x4a5a3a, 0x5a3a3a, 0x3a4a5a, 0x6a5a4a, 0x3a3a3a};
    const int n = 1 + c.dice.Below(3);
    const float beyond = c.dice.Range(1.5f, 12);
    for (int i = 0; i < n; ++i) {
        // The group starts at 1.5 or more and a member may step 1 inwards, so none comes nearer
        // than 0.5 beyond the edge.
        const Vec3 at{c.X(s.side, beyond + c.dice.Range(-1, 2), s.y), s.y + c.dice.Range(-3, 3),
                      c.GroundZ(s.side, beyond, s.y)};
        Figure(c.out.lit, at, c.dice.Range(1.6f, 1.95f), Hex(kRags[static_cast<std::size_t>(c.dice.Below(5))]),
               Hex(0x2a2a30), Hex(0x7a9a6a), 1);
    }
}

}  // namespace vx::props
