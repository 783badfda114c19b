// Race props: grandstands, spectators, flags, banners, the start gantry and marshal posts.
#include <algorithm>
#include <array>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {
// Each prop function turns one roadside spot into coloured boxes and panels, most in the lit mesh
// and signs and lights in the glowing one. Most ask the context for the x and ground height beyond
// the road edge at the spot's y, then offset their parts by the signed side so they face the
// track. Banner and Gantry span the road instead and use only the spot's y. Random choices draw
// from the context's shared dice, so adding or removing a draw changes what later props get.
constexpr std::array<unsigned, 8> kCrowd = {0xe8402a, 0xf2c21b, 0x2a5ad8, 0xf4f4f4,
                                            0x2f8a4a, 0x1a1a1a, 0xf27ab0, 0xe07b22};
Color Crowd(Dice& d) { return Hex(kCrowd[static_cast<std::size_t>(d.Below(8))]); }
}  // namespace

void Grandstand(Context& c, const Spot& s) {
    // Stepped rows rising away from the track, packed with spectators, under a roof on thin posts.
    const float beyond = 14, len = 50;
    // One ground height serves the whole stand, so rows, posts and roof stay level with each other
    // on uneven ground.
    const float z = c.GroundZ(s.side, beyond, s.y);
    const Color concrete = Hex(0xc8c8c4), roof = c.pal.accent;
    const int rows = 9;
    for (int r = 0; r < rows; ++r) {
        // Each row is 1.2 further out and 0.9 taller: row 0 is 1 high at 14, row 8 is 8.2 high at
        // 23.6. The boxes start at the ground, so no gap shows under a row.
        const float x = c.X(s.side, beyond + 1.2f * static_cast<float>(r), s.y), h = 1 + 0.9f * static_cast<float>(r);
        c.out.lit.Box({x, s.y, z + h / 2}, {1.25f, len, h}, concrete);
        for (float y = -len / 2 + 0.6f; y < len / 2 - 0.3f; y += 0.75f)
            if (c.dice.Chance(0.8f))
                c.out.lit.Panel({x - s.side * 0.3f, s.y + y, z + h + 0.35f}, {-s.side, 0, 0}, 0.45f, 0.7f,
                                Crowd(c.dice));
    }
    const float back = c.X(s.side, beyond + 1.2f * rows, s.y);
    c.out.lit.Box({back, s.y, z + 7}, {0.6f, len, 14}, Shade(concrete, 0.8f));
    const float front = c.X(s.side, beyond - 0.8f, s.y);
    // The back lies at a smaller x than the front on the left side, so the depth needs the
    // absolute value. The underside is at 14, where the posts and back wall end.
    c.out.lit.Box({(front + back) / 2, s.y, z + 14.2f}, {std::abs(back - front) + 2, len + 1, 0.4f}, roof);
    for (float y = -len / 2; y <= len / 2; y += len / 4)
        c.out.lit.Box({front, s.y + y, z + 7}, {0.25f, 0.25f, 14}, concrete);
    // A sponsor band along the front of the roof.
    c.out.glow.Panel({front - s.side * 0.15f, s.y, z + 13.6f}, {-s.side, 0, 0}, len, 1.2f, Hex(0xf4f4f4));
}

// A spectator seen from the road: legs, body and head, three blocks (a crowd is many of them, so each is cheap).
void Onlooker(MeshBuilder& m, const Vec3& base, float height, const Color& shirt, const Color& trousers,
              const Color& skin) {
    // The sizes below are for a height of 1.8 and scale with k. At k = 1 the legs end at 0.9 and
    // the body starts at 0.89, so the blocks overlap slightly.
    const float k = height / 1.8f;
    m.Box(base + Vec3(0, 0, 0.45f * k), Vec3(0.42f, 0.2f, 0.9f) * k, trousers);
    m.Box(base + Vec3(0, 0, 1.2f * k), Vec3(0.62f, 0.28f, 0.62f) * k, shirt);
    m.Box(base + Vec3(0, 0, 1.64f * k), Vec3(0.26f, 0.26f, 0.28f) * k, skin);
}

void Spectators(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(2.5f, 5);
    const int n = 2 + c.dice.Below(4);
    for (int i = 0; i < n; ++i) {
        // Height comes from the group's own distance, not each person's offset, so all feet share
        // one level.
        const Vec3 at{c.X(s.side, beyond + c.dice.Range(0, 2.5f), s.y), s.y + c.dice.Range(-4, 4),
                      c.GroundZ(s.side, beyond, s.y)};
        Onlooker(c.out.lit, at, c.dice.Range(1.6f, 1.9f), Crowd(c.dice), Hex(0x2a3040), Hex(0xe0b090));
    }
    // The tape that keeps them back.
    const float tx = c.X(s.side, beyond - 0.8f, s.y);
    // Offsets only move people outwards, so the tape stays 0.8 nearer the road than any of them.
    c.out.lit.Box({tx, s.y, c.GroundZ(s.side, beyond, s.y) + 1.0f}, {0.04f, 10, 0.12f}, c.pal.accent);
}

void Flag(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(3, 12);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    c.out.lit.Column(at, 0.08f, 7, Hex(0xd8d8d8), 5);
    const Color a = Crowd(c.dice), b = Crowd(c.dice);
    // The two bands overlap by 0.05 in height, which leaves no slit between them.
    c.out.lit.Box(at + Vec3(-s.side * 0.05f, -1.1f, 6.3f), {0.05f, 2.0f, 0.65f}, a);
    c.out.lit.Box(at + Vec3(-s.side * 0.05f, -1.1f, 5.7f), {0.05f, 2.0f, 0.65f}, b);
}

void Banner(Context& c, const Spot& s) {
    // An arch over the stage: two posts and a banner in the event's colours. The banner hangs above the race
    // camera of the winding roads (17 over the road): lower, it would pass between the camera and the car as a band
    // over the whole screen.
    const float y = s.y;
    constexpr float kBannerZ = 18.6f;
    const Color post = Hex(0x2a2a2e), band = c.pal.accent;
    for (float side : {-1.f, 1.f})
        c.out.lit.Box({c.X(side, 0.8f, y), y, (kBannerZ + 0.9f) / 2}, {0.5f, 0.5f, kBannerZ + 0.9f}, post);
    const float cx = c.course.Centre(y), span = c.X(1, 0.8f, y) - c.X(-1, 0.8f, y);
    c.out.lit.Box({cx, y, kBannerZ}, {span, 0.3f, 1.8f}, band);
    c.out.glow.Panel({cx, y - 0.17f, kBannerZ}, {0, -1, 0}, 12, 0.9f, Hex(0xf4f4f4));
    for (float side : {-1.f, 1.f})
        c.out.lit.Panel({cx + side * 10, y - 0.17f, kBannerZ}, {0, -1, 0}, 3, 1.2f, Hex(0x1a1a1a));
}

void Gantry(Context& c, const Spot& s) {
    // The start gantry: a truss over the track with five pairs of red lights.
    const float y = s.y;
    const Color steel = Hex(0x3a3d42);
    for (float side : {-1.f, 1.f}) c.out.lit.Box({c.X(side, 0.6f, y), y, 5}, {0.8f, 0.8f, 10}, steel);
    const float cx = c.course.Centre(y), span = c.X(1, 0.6f, y) - c.X(-1, 0.6f, y);
    c.out.lit.Box({cx, y, 9.6f}, {span, 1.2f, 1.4f}, steel);
    for (int k = 0; k < 5; ++k) {
        // Lamps are centred on the road: k = 0 gives -4.4 and k = 4 gives 4.4.
        const float x = cx + (static_cast<float>(k) - 2) * 2.2f;
        c.out.lit.Box({x, y - 0.5f, 8.3f}, {1.4f, 0.4f, 1.6f}, Hex(0x141414));
        for (float dz : {-0.35f, 0.35f})
            c.out.glow.Panel({x, y - 0.72f, 8.3f + dz}, {0, -1, 0}, 0.5f, 0.5f, Hex(0xff2a1a));
    }
    c.out.glow.Panel({cx, y - 0.62f, 10.2f}, {0, -1, 0}, 16, 0.8f, Hex(0xf4f4f4));
}

void MarshalPost(Context& c, const Spot& s) {
    const float beyond = c.dice.Range(3, 6);
    const Vec3 at{c.X(s.side, beyond, s.y), s.y, c.GroundZ(s.side, beyond, s.y)};
    c.out.lit.Box(at + Vec3(0, 0, 1.3f), {2, 2, 2.6f}, Hex(0xe07b22));
    c.out.lit.Box(at + Vec3(0, 0, 2.75f), {2.4f, 2.4f, 0.3f}, Hex(0xf4f4f4));
    c.out.lit.Panel(at + Vec3(-s.side * 1.02f, 0, 1.6f), {-s.side, 0, 0}, 1.4f, 0.8f, Hex(0x2a3a4a));
    // The last argument, 0, makes Figure hang the arms down.
    Figure(c.out.lit, at + Vec3(-s.side * 1.6f, 0.8f, 0), 1.8f, Hex(0xe07b22), Hex(0xe07b22), Hex(0xe0b090), 0);
}

}  // namespace vx::props
