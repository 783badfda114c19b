// The walls along both edges of the road, one builder per kind. A wall's inner face stands at kHalfWidth from the
// road's centre line and its outer face at kEdge; the borders' colliders are the track builder's.
#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {

// Lateral position of the wall's middle on `side` at y, moved `in` towards the road.
float WallX(const Context& c, float side, float y, float in = 0) {
    // With side as +1 or -1, a positive `in` moves the point towards the road on both edges, and a
    // negative one moves it outwards. At in = kWallWidth / 2 the point lies on the course edge
    // itself.
    return c.course.Edge(side, y) + side * (kWallWidth / 2 - in);
}

// Calls piece(a, b) for lengths of the wall between [y0, y1]: one piece on a straight road, short ones that follow
// a winding one.
template <class Piece>
void Pieces(const Context& c, float side, float y0, float y1, float in, Piece&& piece) {
    // A straight road gets a step of the full length and so a single pass. On a winding one, 0 to
    // 20 gives 0-6, 6-12, 12-18 and a last piece cut to 18-20. The 0.01 margin in the loop stops
    // rounding from adding a sliver at the end, and an empty stretch makes no piece.
    const float step = c.course.winding() ? 6.f : (y1 - y0);
    for (float y = y0; y < y1 - 0.01f; y += step) {
        const float ya = y, yb = std::min(y1, y + step);
        piece(Vec3(WallX(c, side, ya, in), ya, 0), Vec3(WallX(c, side, yb, in), yb, 0));
    }
}

// Calls post(position) every `spacing` units along the wall.
template <class Post>
void Posts(const Context& c, float side, float y0, float y1, float spacing, float in, Post&& post) {
    // Starting half a spacing in keeps the rhythm across joints: 0 to 12 at spacing 4 gives posts
    // at 2, 6 and 10, and a stretch that starts at 12 has its first at 14.
    for (float y = y0 + spacing / 2; y < y1; y += spacing) post(Vec3(WallX(c, side, y, in), y, 0));
}

void Rail(const Context& c, MeshBuilder& m, float side, float y0, float y1, float in, float z, float width,
          float height, const Color& col) {
    // Both ends are raised by z, so the rail runs level. For a rail that rests on the ground,
    // callers pass half its height as z, as with 0.15 and 0.3.
    Pieces(c, side, y0, y1, in,
           [&](Vec3 a, Vec3 b) { m.Beam(a + Vec3(0, 0, z), b + Vec3(0, 0, z), width, height, col); });
}

void Barrier(Context& c, float side, float y0, float y1) {
    Rail(c, c.out.terrain, side, y0, y1, 0, 0.6f, kWallWidth, 1.2f, c.pal.walls);
    // The cap's z is the body's 1.2 height plus half of its own 0.2, so it sits on top; change
    // these together.
    Rail(c, c.out.terrain, side, y0, y1, 0, 1.3f, kWallWidth * 0.6f, 0.2f, Shade(c.pal.walls, 0.9f));
}

void Railing(Context& c, float side, float y0, float y1) {
    const Color steel = c.pal.walls;
    Rail(c, c.out.terrain, side, y0, y1, 0, 0.15f, kWallWidth, 0.3f, Hex(0xb8b6ae));
    for (float z : {0.55f, 0.9f}) Rail(c, c.out.lit, side, y0, y1, 0.3f, z, 0.1f, 0.1f, steel);
    Rail(c, c.out.lit, side, y0, y1, 0.3f, 1.3f, 0.22f, 0.16f, steel);
    // Each post reaches from 0.1 to 1.3, so its foot is buried in the kerb and its top ends inside
    // the handrail.
    Posts(c, side, y0, y1, 2.5f, 0.3f, [&](Vec3 p) {
        c.out.lit.Box(p + Vec3(0, 0, 0.7f), {0.14f, 0.14f, 1.2f}, steel);
    });
}

void WoodFence(Context& c, float side, float y0, float y1) {
    const Color wood = c.pal.walls;
    Posts(c, side, y0, y1, 3, 0.3f, [&](Vec3 p) { c.out.lit.Box(p + Vec3(0, 0, 0.65f), {0.22f, 0.22f, 1.3f}, wood); });
    for (float z : {0.55f, 1.05f}) Rail(c, c.out.lit, side, y0, y1, 0.3f, z, 0.12f, 0.22f, Shade(wood, 1.1f));
    Rail(c, c.out.terrain, side, y0, y1, 0, 0.05f, kWallWidth, 0.1f, Shade(c.pal.ground, 0.8f));
}

void Guardrail(Context& c, float side, float y0, float y1) {
    const Color steel = c.pal.walls;
    Rail(c, c.out.lit, side, y0, y1, 0.5f, 0.75f, 0.12f, 0.38f, steel);
    // The darker stripe must stand out from the beam to be seen: its road side lies at 0.52 + 0.07
    // = 0.59 against the beam's 0.5 + 0.06 = 0.56.
    Rail(c, c.out.lit, side, y0, y1, 0.52f, 0.75f, 0.14f, 0.06f, Shade(steel, 0.8f));
    Posts(c, side, y0, y1, 4, 0.35f, [&](Vec3 p) {
        // Moving the post outwards by side * 0.1 keeps it behind the beam instead of cutting
        // through it.
        c.out.lit.Box(p + Vec3(side * 0.1f, 0, 0.45f), {0.16f, 0.16f, 0.9f}, Hex(0x8a8d92));
        c.out.glow.Box(p + Vec3(-side * 0.12f, 0, 0.78f), {0.04f, 0.16f, 0.12f}, Hex(0xffa21a));
    });
    Rail(c, c.out.terrain, side, y0, y1, 0, 0.05f, kWallWidth, 0.1f, Mix(c.pal.road, Hex(0xa09a90), 0.5f));
}

void Sandbags(Context& c, float side, float y0, float y1) {
    const Color bag = c.pal.walls;
    for (int layer = 0; layer < 3; ++layer) {
        // Odd layers start half a bag later, so the joints are staggered as in brickwork.
        const float shift = layer % 2 ? 0.7f : 0.f;
        for (float y = y0 + shift; y < y1 - 0.7f; y += 1.4f) {
            // Each layer moves 0.1 towards the road and is 0.25 narrower. The road side therefore
            // stays almost upright, stepping back 0.025 a layer, while the outer side steps back
            // 0.225.
            const float x = WallX(c, side, y + 0.7f, 0.1f * static_cast<float>(layer));
            c.out.terrain.Block({x, y + 0.7f, 0.22f + 0.4f * static_cast<float>(layer)},
                                {kWallWidth - 0.25f * static_cast<float>(layer), 1.3f, 0.42f}, side,
                                Shade(bag, c.dice.Range(0.85f, 1.1f)));
        }
    }
    // Barbed wire on pickets along the top.
    Posts(c, side, y0, y1, 6, 0.2f, [&](Vec3 p) {
        // The picket spans 1.15 to 2.05, so its foot is sunk in the top layer of bags, which ends
        // at 1.23, and both wires below cross it.
        c.out.lit.Box(p + Vec3(0, 0, 1.6f), {0.06f, 0.06f, 0.9f}, Hex(0x3a3630));
    });
    for (float z : {1.55f, 1.95f}) Rail(c, c.out.lit, side, y0, y1, 0.2f, z, 0.03f, 0.03f, Hex(0x4a4640));
}

void Scrap(Context& c, float side, float y0, float y1) {
    static constexpr std::array<unsigned, 5> kRust = {0x6a4a3a, 0x5a5a5e, 0x7a5a3a, 0x4a4a40, 0x6a3a2e};
    // The step depends on the random sheet length, so y advances at the end of the body. More than
    // 0.5 is left on each pass, which keeps len above 0.5 and the advance above 0.4, so the loop
    // ends.
    for (float y = y0; y < y1 - 0.5f;) {
        const float len = std::min(y1 - y, c.dice.Range(1.8f, 3.2f));
        const float h = c.dice.Range(1.4f, 2.6f);
        const float x = WallX(c, side, y + len / 2, c.dice.Range(-0.3f, 0.3f));
        c.out.lit.Box(
            BoxTilted({x, y + len / 2, h / 2}, {0.12f, len, h}, {c.dice.Range(-4, 4), side * c.dice.Range(-8, 8), 0}),
            Hex(kRust[static_cast<std::size_t>(c.dice.Below(5))]));
        // Sheets overlap by 0.1 so that no gap opens between them.
        y += len - 0.1f;
    }
    Rail(c, c.out.terrain, side, y0, y1, 0, 0.1f, kWallWidth, 0.2f, Hex(0x2e2a28));
}

void Rocks(Context& c, float side, float y0, float y1) {
    const Color rock = c.pal.walls;
    // The gap to the next rock is drawn anew after each one, which keeps the row irregular.
    for (float y = y0; y < y1; y += c.dice.Range(2, 3.2f)) {
        const float x = WallX(c, side, y, c.dice.Range(-0.2f, 0.2f));
        const float k = c.dice.Range(0.9f, 1.5f);
        // k scales the size and the height of the middle together, so every rock is sunk by the
        // same share before tilting: at k = 1.5 it is 1.35 tall with its middle at 0.525, which
        // puts its base at -0.15.
        c.out.lit.Box(BoxTilted({x, y, 0.35f * k}, {1.5f * k, 1.7f * k, 0.9f * k},
                                {c.dice.Range(-15, 15), c.dice.Range(-15, 15), c.dice.Range(0, 90)}),
                      Shade(rock, c.dice.Range(0.8f, 1.1f)));
    }
}

void Stakes(Context& c, float side, float y0, float y1) {
    const Color tape = c.pal.walls, white = Hex(0xf4f4f0), wood = Hex(0x8a6a48);
    Posts(c, side, y0, y1, 4, 0.4f, [&](Vec3 p) { c.out.lit.Box(p + Vec3(0, 0, 0.6f), {0.1f, 0.1f, 1.2f}, wood); });
    Rail(c, c.out.lit, side, y0, y1, 0.4f, 1.05f, 0.02f, 0.12f, tape);
    // The two tapes meet edge to edge at 0.99, the coloured one above and the white one below.
    Rail(c, c.out.lit, side, y0, y1, 0.42f, 0.93f, 0.02f, 0.12f, white);
    Rail(c, c.out.terrain, side, y0, y1, 0, 0.04f, kWallWidth, 0.08f, Mix(c.pal.road, c.pal.ground, 0.5f));
}

void Bollards(Context& c, float side, float y0, float y1) {
    // Concrete blocks in alternating yellow and black.
    int k = 0;
    // Blocks are 1.55 long on a 1.6 pitch, which leaves a 0.05 joint. k restarts with each call,
    // so every stretch begins with the palette's colour.
    for (float y = y0; y < y1 - 0.1f; y += 1.6f, ++k) {
        const float x = WallX(c, side, y + 0.8f);
        c.out.terrain.Block({x, y + 0.8f, 0.5f}, {kWallWidth, 1.55f, 1.0f}, side, k % 2 ? Hex(0x222326) : c.pal.walls);
    }
}

void Picket(Context& c, float side, float y0, float y1) {
    const Color white = c.pal.walls;
    Rail(c, c.out.terrain, side, y0, y1, 0, 0.3f, kWallWidth, 0.6f, Shade(white, 0.92f));
    // Pickets span 0.5 to 1.4, so their feet sink 0.1 into the 0.6 high base.
    Posts(c, side, y0, y1, 1.0f, 0.2f, [&](Vec3 p) {
        c.out.lit.Box(p + Vec3(0, 0, 0.95f), {0.08f, 0.3f, 0.9f}, white);
    });
    Rail(c, c.out.lit, side, y0, y1, 0.2f, 1.15f, 0.06f, 0.1f, white);
}

void Snowbank(Context& c, float side, float y0, float y1) {
    // A continuous mound of ploughed snow, higher in places.
    const Color snow = c.pal.walls;
    // Rows are about 4 apart, and at least one is kept so that the division by rows below is never
    // by zero: a length of 30 gives 7 rows.
    const int rows = std::max(1, static_cast<int>((y1 - y0) / 4));
    // The terrain mesh is shared, so the indices must be offset by the vertices already in it.
    // This has to be read before the first push.
    const auto base = static_cast<uint32_t>(c.out.terrain.mesh.vertices.size());
    constexpr int kAcross = 4;
    for (int j = 0; j <= rows; ++j) {
        const float y = y0 + (y1 - y0) * static_cast<float>(j) / static_cast<float>(rows);
        // The height depends on y and side and not on the row number, so two stretches that meet
        // at the same y have matching ends.
        const float bulge = 1.6f + 0.8f * Noise(y / 9, side * 3, 1 << 20, 131);
        for (int i = 0; i <= kAcross; ++i) {
            const float t = static_cast<float>(i) / kAcross;  // 0 at the road, 1 past the wall
            // At t = 0 this is 0.4 of a wall width on the road's side of the edge, and at t = 1 it
            // is 1.2 widths beyond it, so the mound is wider than the wall.
            const float x = WallX(c, side, y, kWallWidth * (0.9f - 1.6f * t));
            // The sine brings both feet to the ground, and the factor lowers the far half. With
            // bulge = 2 the five heights are about 0, 1.41, 1.8, 1.2 and 0.
            const float z = bulge * std::sin(t * 3.1416f) * (t < 0.5f ? 1.f : 0.8f + 0.2f * (1 - t));
            // The normal leans towards the road at the near foot, points straight up at the crest
            // and leans away at the far foot. The slope along y is left out.
            const float nx = -side * std::cos(t * 3.1416f) * 0.8f;
            // The four arrays are filled in step, since one index addresses all of them.
            c.out.terrain.mesh.vertices.push_back({x, y, z});
            c.out.terrain.mesh.normals.push_back(glm::normalize(Vec3(nx, 0, 1)));
            c.out.terrain.mesh.uvs.push_back({x / 8, y / 8});
            c.out.terrain.mesh.colors.push_back(Shade(snow, 0.94f + 0.08f * t));
        }
    }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < kAcross; ++i) {
            // a and b are neighbours across the mound, d and e the same two in the next row. With
            // 5 vertices a row, j = 1 and i = 2 give a = base + 7, b = base + 8, d = base + 12 and
            // e = base + 13.
            const uint32_t a = base + static_cast<uint32_t>(j * (kAcross + 1) + i), b = a + 1, d = a + kAcross + 1,
                           e = d + 1;
            // x grows with i on the positive side and falls on the other, so the winding is
            // reversed there to keep the triangles facing up.
            if (side > 0)
                c.out.terrain.mesh.indices.insert(c.out.terrain.mesh.indices.end(), {a, b, e, a, e, d});
            else
                c.out.terrain.mesh.indices.insert(c.out.terrain.mesh.indices.end(), {a, e, b, a, d, e});
        }
}

void Rope(Context& c, float side, float y0, float y1) {
    const Color wood = c.pal.walls, rope = Hex(0xe6d6a8);
    // Shared by the posts and the rope loop, which must start at the same offset for the rope to
    // meet the posts: 0 to 12 has posts at 2, 6 and 10 and ropes 2-6 and 6-10.
    const float spacing = 4;
    Posts(c, side, y0, y1, spacing, 0.3f, [&](Vec3 p) {
        c.out.lit.Column(p, 0.16f, 1.1f, Mix(wood, Hex(0x8a6a48), 0.5f), 6);
        c.out.lit.Ball(p + Vec3(0, 0, 1.1f), Vec3(0.36f), c.pal.walls, 5);
    });
    // The rope sags between posts.
    for (float y = y0 + spacing / 2; y < y1 - spacing / 2; y += spacing) {
        const Vec3 a{WallX(c, side, y, 0.3f), y, 0.95f}, b{WallX(c, side, y + spacing, 0.3f), y + spacing, 0.95f};
        // Two straight beams through a point 0.3 lower stand in for the curve, dipping from 0.95
        // to 0.65.
        const Vec3 mid = (a + b) * 0.5f - Vec3(0, 0, 0.3f);
        c.out.lit.Beam(a, mid, 0.09f, 0.09f, rope);
        c.out.lit.Beam(mid, b, 0.09f, 0.09f, rope);
    }
}

void TyreWall(Context& c, float side, float y0, float y1) {
    // Stacked tyres under a belt of sponsor panels, an armco barrier behind them.
    Rail(c, c.out.lit, side, y0, y1, 0.15f, 0.55f, 1.0f, 1.1f, Hex(0x1c1c1e));
    for (float z : {0.35f, 0.75f}) Rail(c, c.out.lit, side, y0, y1, 0.15f, z, 1.04f, 0.05f, Hex(0x3a3a3e));
    int k = 0;
    for (float y = y0; y < y1 - 0.1f; y += 3, ++k) {
        const float x = WallX(c, side, y + 1.5f, 0.15f);
        // The panel's back is 0.51 from the stack's middle and the stack's face is at 0.5, so the
        // panel hangs just clear of the tyres.
        c.out.lit.Box({x - side * 0.53f, y + 1.5f, 0.55f}, {0.04f, 2.95f, 0.7f}, k % 2 ? c.pal.accent : c.pal.walls);
    }
    // The negative inset puts this rail on the far side of the stack.
    Rail(c, c.out.lit, side, y0, y1, -0.55f, 0.8f, 0.1f, 0.4f, Hex(0xa8acb2));
}

void Balustrade(Context& c, float side, float y0, float y1) {
    const Color stone = c.pal.walls;
    Rail(c, c.out.terrain, side, y0, y1, 0, 0.15f, kWallWidth, 0.3f, Shade(stone, 0.9f));
    Rail(c, c.out.terrain, side, y0, y1, 0, 1.25f, kWallWidth * 0.9f, 0.25f, stone);
    // Balusters fill the space from the base's top at 0.3 to the underside of the top rail at
    // about 1.12.
    Posts(c, side, y0, y1, 1.6f, 0, [&](Vec3 p) {
        c.out.lit.Block(p + Vec3(0, 0, 0.71f), {0.4f, 0.4f, 0.82f}, side, Shade(stone, 1.05f));
    });
    // Piers are 0.2 wider than the wall, so they stand out 0.1 on both faces.
    Posts(c, side, y0, y1, 12, 0, [&](Vec3 p) {
        c.out.terrain.Box(p + Vec3(0, 0, 0.8f), {kWallWidth + 0.2f, 0.8f, 1.7f}, stone);
    });
}

// The name here is the lookup key and may differ from the function's: "Fence" finds WoodFence, and
// "WoodFence" finds nothing. The array size must be raised along with a new entry.
constexpr std::array<WallKind, 14> kWalls = {{
    {"Barrier", Barrier},
    {"Railing", Railing},
    {"Fence", WoodFence},
    {"Guardrail", Guardrail},
    {"Sandbags", Sandbags},
    {"Scrap", Scrap},
    {"Rocks", Rocks},
    {"Stakes", Stakes},
    {"Bollards", Bollards},
    {"Picket", Picket},
    {"Snowbank", Snowbank},
    {"Rope", Rope},
    {"TyreWall", TyreWall},
    {"Balustrade", Balustrade},
}};

}  // namespace

// The match is exact, including case, and an unknown name gives null, which the caller has to
// check. The pointer leads into the static table, so it stays valid and must not be freed.
const WallKind* FindWall(std::string_view name) {
    for (const WallKind& k : kWalls)
        if (k.name == name) return &k;
    return nullptr;
}
// This is a view of the static table in its listed order; nothing is copied.
std::span<const WallKind> AllWalls() { return kWalls; }

}  // namespace vx::props
