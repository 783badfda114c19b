// Sky props: islands of rock floating beside the road and geese flying over it.
#include <algorithm>
#include <cmath>

#include "scenes/props/Props.h"

namespace vx::props {

void FloatingRock(Context& c, const Spot& s) {
    // An island: a grassy top over a rocky underside that narrows to a point, now and then with a tree or a fall.
    Dice& d = c.dice;
    const float beyond = d.Range(12, 90);
    const float r = d.Range(4, 12);
    const Vec3 top{c.X(s.side, beyond, s.y), s.y + d.Range(-20, 20), d.Range(-24, 18)};
    const Color rock = Mix(c.pal.walls, Hex(0x6a5a58), d.Range(0.3f, 0.7f)),
                grass = Mix(c.pal.props, Hex(0x7aa84a), 0.4f);
    c.out.lit.Add(UnitCone(7),
                  BoxTilted(top + Vec3(0, 0, -r * 0.9f), {r * 2, r * 1.8f, r * 2}, {-90, 0, d.Range(0, 90)}), rock);
    c.out.lit.Add(UnitCylinder(8), Upright(top + Vec3(0, 0, -0.6f), r * 1.02f, 1.2f), grass);
    for (int i = 0; i < 2; ++i) {
        const float a = d.Range(0, 6.28f);
        c.out.lit.Ball(top + Vec3(std::cos(a) * r * 0.6f, std::sin(a) * r * 0.6f, -r * 0.5f), Vec3(r * 0.7f), rock, 6);
    }
    if (d.Chance(0.5f)) {
        Conifer(c.out.lit, top + Vec3(d.Range(-r, r) * 0.5f, d.Range(-r, r) * 0.5f, 0.6f), d.Range(5, 9), Hex(0x2f5a34),
                Hex(0x5a3d26), Color(1), false);
    }
    if (d.Chance(0.35f)) {
        const Vec3 lip = top + Vec3(-s.side * r * 0.9f, 0, 0);
        c.out.glow.Box(lip + Vec3(0, 0, -14), {0.9f, 1.6f, 28}, Hex(0xc8e8ff));
    }
}

void Geese(Context& c, const Spot& s) {
    // A V of geese flying over the road.
    const Color body = Hex(0xf2f2ee), wing = Hex(0xdcdcd8), beak = Hex(0xf0901a);
    const Vec3 lead{c.course.Centre(s.y) + c.dice.Range(-8, 8), s.y, c.dice.Range(16, 26)};
    for (int i = 0; i < 7; ++i) {
        const float k = static_cast<float>((i + 1) / 2) * (i % 2 ? 1.f : -1.f);
        const Vec3 at = lead + Vec3(k * 2.4f, std::abs(k) * 2.6f, 0);
        c.out.lit.Ball(at, {0.6f, 1.6f, 0.5f}, body, 6);
        c.out.lit.Box(at + Vec3(0, -1.0f, 0.15f), {0.18f, 0.6f, 0.18f}, Hex(0x2a2a2a));
        c.out.lit.Box(at + Vec3(0, -1.4f, 0.15f), {0.1f, 0.25f, 0.1f}, beak);
        for (float side : {-1.f, 1.f})
            c.out.lit.Box(BoxTilted(at + Vec3(side * 1.1f, 0.1f, 0.2f), {2.0f, 0.7f, 0.06f}, {0, side * 15, 0}), wing);
    }
}

}  // namespace vx::props
