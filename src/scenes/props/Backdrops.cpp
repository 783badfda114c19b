// Distant scenery, one builder per kind. It does not move with the road: far things stay put while the road runs
// under the car. The car stands at the origin looking along +y; `distance` is about where the fog still lets it
// show.
#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {

// A range on the horizon: a strip of ground rising away from the car to a ragged crest `height` tall at its far
// edge. Only its face towards the car is ever seen, a few degrees above the horizon, so it is one thin strip.
template <class Paint>
void Range(Context& c, float distance, float height, float jagged, int seed, Paint&& paint) {
    const float depth = 40;
    const auto crest = [&](float x) {
        const float n = Noise((x + 2000) / 90, 0.5f, 1 << 20, static_cast<uint32_t>(seed));
        const float m = Noise((x + 2000) / 23, 1.5f, 1 << 20, static_cast<uint32_t>(seed + 1));
        return height * (0.35f + 0.65f * std::pow(n, jagged)) + height * 0.15f * m;
    };
    c.out.lit.Field(
        -800, 800, distance, distance + depth, 80, 2,
        [&](float x, float y) { return -3 + (y - distance) / depth * crest(x); },
        [&](float x, float y, float z) { return paint(z, crest(x)); }, 16);
}

void Skyline(Context& c, float distance) {
    const Color tower = Mix(c.pal.fog, Hex(0x5a6270), c.pal.night ? 0.75f : 0.45f);
    for (float x = -500; x < 500; x += c.dice.Range(14, 30)) {
        const float h = c.dice.Range(20, 90), w = c.dice.Range(10, 22);
        const Vec3 at{x, distance + c.dice.Range(-40, 40), h / 2 - 2};
        c.out.lit.Box(at, {w, w, h}, Shade(tower, c.dice.Range(0.85f, 1.1f)));
        if (c.pal.night)
            for (int k = 0; k < 6; ++k)
                c.out.glow.Panel(at + Vec3(c.dice.Range(-w / 3, w / 3), -w / 2 - 0.2f, c.dice.Range(-h / 3, h / 3)),
                                 {0, -1, 0}, 1.5f, 1.5f, Hex(0xd8b070));
    }
}

void Mountains(Context& c, float distance) {
    // Snowy peaks far off.
    const Color rock = Mix(c.pal.fog, Hex(0x4a5a5a), 0.5f), snow = Hex(0xf2f4f6);
    Range(c, distance, 45, 2.5f, 7, [&](float z, float top) { return z > top * 0.72f ? snow : rock; });
}

void Hills(Context& c, float distance) {
    const Color land = Mix(c.pal.ground, c.pal.fog, 0.35f);
    Range(c, distance, 26, 1.f, 13, [&](float z, float) { return Shade(land, 0.9f + 0.006f * z); });
}

void Sea(Context& c, float distance) {
    // Low islands and headlands on the horizon, one with a lighthouse.
    const Color land = Mix(c.pal.fog, Hex(0x4a6a4a), 0.45f);
    for (int k = 0; k < 5; ++k) {
        const float x = c.dice.Sign() * c.dice.Range(80, 600), r = c.dice.Range(40, 120);
        c.out.lit.Ball({x, distance * c.dice.Range(0.8f, 1.2f), -r * 0.75f}, {r * 2.4f, r, r * 1.05f},
                       Shade(land, c.dice.Range(0.9f, 1.05f)), 10);
    }
    const Vec3 house{c.dice.Sign() * c.dice.Range(120, 260), distance * 0.9f, 0};
    c.out.lit.Ball(house + Vec3(0, 0, -14), {60, 40, 30}, land, 8);
    c.out.lit.Column(house, 3, 26, Hex(0xf4f4f0), 10);
    c.out.lit.Column(house + Vec3(0, 0, 9), 3.05f, 4, Hex(0xd8322a), 10);
    c.out.glow.Column(house + Vec3(0, 0, 26), 2.2f, 3, Hex(0xfff2b0), 8);
}

void Mesas(Context& c, float distance) {
    const Color rock = Mix(c.pal.accent, Hex(0xb0603a), 0.5f);
    for (float x = -700; x < 700; x += c.dice.Range(90, 180)) {
        const float w = c.dice.Range(40, 110), h = c.dice.Range(30, 70);
        const Vec3 at{x, distance + c.dice.Range(-80, 60), h / 2 - 2};
        c.out.lit.Box(at, {w, w * 0.6f, h}, Shade(rock, c.dice.Range(0.85f, 1.05f)));
        c.out.lit.Box(at + Vec3(0, 0, h / 2 + 1.5f), {w * 0.9f, w * 0.55f, 3}, Shade(rock, 1.15f));
        c.out.lit.Cone(at - Vec3(0, 0, h / 2), w * 0.75f, h * 0.35f, Shade(rock, 0.9f), 8);
    }
}

void Smoke(Context& c, float distance) {
    for (int k = 0; k < 3; ++k) {
        const Vec3 at{c.dice.Range(-300, 300), distance * c.dice.Range(0.6f, 1.f), 0};
        c.out.glow.Ball(at + Vec3(0, 0, 2), {12, 12, 5}, Hex(0xff8a2a), 8);
        for (int i = 0; i < 4; ++i) {
            const float s = 10 + 6 * static_cast<float>(i);
            c.out.lit.Ball(at + Vec3(static_cast<float>(i * i) * 2.f, 0, 8 + 16 * static_cast<float>(i)),
                           {s, s, s * 0.7f}, Mix(Hex(0x1a1816), c.pal.fog, static_cast<float>(i) / 9), 7);
        }
    }
}

void Domes(Context& c, float distance) {
    // A church with onion domes on the skyline, its gold and coloured domes on white towers.
    const Vec3 at{c.dice.Range(-60, 60), distance * 0.8f, -1};
    const Color white = Hex(0xeeeae2), gold = Hex(0xe0b030);
    const std::array<Color, 4> domes = {gold, Hex(0x2a7ad8), Hex(0x2f9a5a), gold};
    c.out.lit.Box(at + Vec3(0, 0, 14), {40, 30, 28}, white);
    const float xs[5] = {0, -14, 14, -8, 8};
    const float hs[5] = {58, 40, 40, 46, 46};
    for (int i = 0; i < 5; ++i) {
        const Vec3 t = at + Vec3(xs[i], i < 3 ? 0.f : -10.f, 0);
        c.out.lit.Column(t, i == 0 ? 6.f : 4.f, hs[i], white, 10);
        c.out.lit.Ball(t + Vec3(0, 0, hs[i] + 4), Vec3(i == 0 ? 16.f : 11.f), domes[static_cast<std::size_t>(i % 4)],
                       10);
        c.out.lit.Cone(t + Vec3(0, 0, hs[i] + 8), i == 0 ? 3.f : 2.f, 9, domes[static_cast<std::size_t>(i % 4)], 8);
        c.out.glow.Box(t + Vec3(0, 0, hs[i] + 18.5f), {0.5f, 0.5f, 4}, gold);
    }
}

void Clouds(Context& c, float distance) {
    // A sea of cloud far below the road, and a few banks level with it.
    const Color white = Hex(0xf6f8fc), shade = Mix(Hex(0xf6f8fc), c.pal.sky, 0.35f);
    for (int k = 0; k < 36; ++k) {
        // Not under the road, where only the road would be seen over them.
        const float x = c.dice.Sign() * c.dice.Range(55, 500), y = c.dice.Range(40, distance * 1.2f);
        const float s = c.dice.Range(20, 60);
        c.out.lit.Ball({x, y, c.dice.Range(-65, -40)}, {s * 2, s * 1.4f, s * 0.6f},
                       Mix(white, shade, c.dice.Range(0, 0.6f)), 8);
    }
    for (int k = 0; k < 14; ++k) {
        const float s = c.dice.Range(12, 30);
        const float x = c.dice.Sign() * c.dice.Range(60, 300);
        c.out.lit.Ball({x, c.dice.Range(100, distance), c.dice.Range(-10, 25)}, {s * 2.2f, s, s * 0.6f}, white, 8);
    }
}

void Moon(Context& c, float distance) {
    const Vec3 at{-distance * 0.25f, distance * 1.1f, distance * 0.03f};
    c.out.glow.Ball(at, Vec3(distance * 0.06f), Hex(0xe8ecd8), 16);
    c.out.glow.Ball(at + Vec3(distance * 0.01f, -distance * 0.02f, distance * 0.008f), Vec3(distance * 0.012f),
                    Hex(0xc8ccb8), 8);
}

void Sun(Context& c, float distance) {
    const Vec3 at{distance * 0.2f, distance * 1.1f, distance * 0.02f};
    c.out.glow.Ball(at, Vec3(distance * 0.07f), Mix(Hex(0xfff0b0), c.pal.sky, 0.15f), 16);
}

void Peaks(Context& c, float distance) {
    // Spires of rock standing out of the clouds.
    const Color rock = Mix(c.pal.walls, Hex(0x7a6a68), 0.5f), grass = Mix(c.pal.props, Hex(0x7aa84a), 0.4f);
    for (int k = 0; k < 16; ++k) {
        const float x = c.dice.Sign() * c.dice.Range(70, 500), y = c.dice.Range(150, distance * 1.1f);
        const float h = c.dice.Range(50, 130), r = c.dice.Range(10, 26);
        const Vec3 base{x, y, -70};
        c.out.lit.Cone(base, r, h, Shade(rock, c.dice.Range(0.85f, 1.1f)), 6);
        c.out.lit.Add(UnitCylinder(7), Upright(base + Vec3(0, 0, h * 0.72f), r * 0.32f, 2), grass);
    }
}

constexpr std::array<BackdropKind, 11> kBackdrops = {{
    {"Skyline", Skyline},
    {"Mountains", Mountains},
    {"Hills", Hills},
    {"Sea", Sea},
    {"Mesas", Mesas},
    {"Smoke", Smoke},
    {"Domes", Domes},
    {"Clouds", Clouds},
    {"Moon", Moon},
    {"Sun", Sun},
    {"Peaks", Peaks},
}};

}  // namespace

const BackdropKind* FindBackdrop(std::string_view name) {
    for (const BackdropKind& k : kBackdrops)
        if (k.name == name) return &k;
    return nullptr;
}
std::span<const BackdropKind> AllBackdrops() { return kBackdrops; }

}  // namespace vx::props
