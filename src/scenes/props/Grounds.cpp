// The ground beside the road, one builder per kind: from the outer face of the wall out to kReach.
#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {

// A height field over [b0, b1] past the wall on one side and [y0, y1] along the road, following the road's
// course. `height(b, y)` and `paint(b, y, z)` give each vertex.
template <class Height, class Paint>
void Band(MeshBuilder& m, const Context& c, float side, float b0, float b1, float y0, float y1, int nb, int ny,
          Height&& height, Paint&& paint) {
    // Indices are built from the vertex count on entry, so a band can be appended to a mesh that
    // already holds others without touching their vertices.
    const auto base = static_cast<uint32_t>(m.mesh.vertices.size());
    // Both nb and ny must be at least 1, since they divide here. The loops below run to nb and ny
    // inclusive because a grid of n cells needs n + 1 vertices each way.
    const float db = (b1 - b0) / static_cast<float>(nb), dy = (y1 - y0) / static_cast<float>(ny);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nb; ++i) {
            const float b = b0 + db * static_cast<float>(i), y = y0 + dy * static_cast<float>(j);
            const float h = height(b, y);
            // Slopes are central differences one unit wide, so `height` is also asked for values
            // half a unit outside the band, such as b = -0.5 when b0 is 0. Multiplying by side
            // turns a slope in b into a slope in x, which runs the other way on the negative side.
            const float hb = (height(b + 0.5f, y) - height(b - 0.5f, y)) * side;
            const float hy = height(b, y + 0.5f) - height(b, y - 0.5f);
            const Vec3 p{c.X(side, b, y), y, h};
            m.mesh.vertices.push_back(p);
            m.mesh.normals.push_back(glm::normalize(Vec3(-hb, -hy, 1)));
            // Texture coordinates come from world position, one unit per 8 metres of ground, so
            // neighbouring bands line up without knowing of each other.
            m.mesh.uvs.push_back({p.x / 8, p.y / 8});
            m.mesh.colors.push_back(paint(b, y, h));
        }
    const auto stride = static_cast<uint32_t>(nb + 1);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nb; ++i) {
            const uint32_t a = base + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
            const uint32_t b = a + 1, cc = a + 1 + stride, d = a + stride;
            // Negating side mirrors the grid in x, which would turn the triangles over. Swapping
            // two corners keeps both sides facing up.
            if (side > 0)
                m.mesh.indices.insert(m.mesh.indices.end(), {a, b, cc, a, cc, d});
            else
                m.mesh.indices.insert(m.mesh.indices.end(), {a, cc, b, a, d, cc});
        }
}

// A flat strip of one colour.
void Flat(const Context& c, MeshBuilder& m, float side, float b0, float b1, float y0, float y1, float z,
          const Color& col) {
    // One cell gives four vertices, so the road's course is sampled only at y0 and y1, and the
    // edges run straight between them.
    Band(
        m, c, side, b0, b1, y0, y1, 1, 1, [z](float, float) { return z; }, [&](float, float, float) { return col; });
}

// Draws nothing from the dice: the result depends only on position, scale and seed, so a builder
// and its height function get the same relief. The offsets keep both coordinates positive for b
// above -200 and y above -4000, and scale sets how wide the bumps are.
float Wobble(float b, float y, float scale, int seed) {
    return Noise((b + 200) / scale, (y + 4000) / scale, 1 << 20, static_cast<uint32_t>(seed));
}

// Lets the roadside's relief die away towards its far edge, where the still ground takes over.
float Taper(float b) { return std::clamp((kReach - b) / 20, 0.f, 1.f); }

// Truncation makes rows a little longer than step: 50 long at 11.5 gives 4 rows of 12.5. The floor
// of 1 keeps Band from dividing by zero on a stretch shorter than one step.
constexpr int kRows(float y0, float y1, float step) { return std::max(1, static_cast<int>((y1 - y0) / step)); }

// --- Kinds ---

float SidewalkHeight(float b, float) { return b < 7 ? 0.2f : 0.f; }
void Sidewalk(Context& c, float side, float y0, float y1) {
    Flat(c, c.out.terrain, side, 0, 7, y0, y1, 0.2f, Hex(0x9c9890));
    Flat(c, c.out.terrain, side, 0, 0.4f, y0, y1, 0.3f, Hex(0xb9b4a8));
    const Color g = c.pal.ground;
    Band(
        c.out.terrain, c, side, 7, kReach, y0, y1, 4, kRows(y0, y1, 23), [](float, float) { return 0.f; },
        [&](float b, float y, float) { return Shade(g, 0.85f + 0.3f * Wobble(b, y, 18, 3)); });
}

// Flat to b = 6, then a ramp that reaches full strength at 36. At b = 21 the ramp is 0.5, so a
// Wobble of 0.5 gives 0.375 before the taper.
float GrassHeight(float b, float y) {
    return b < 6 ? 0 : std::min(1.f, (b - 6) / 30) * 1.5f * Wobble(b, y, 40, 5) * Taper(b);
}
void Grass(Context& c, float side, float y0, float y1) {
    const Color g = c.pal.ground;
    Band(c.out.terrain, c, side, 0, kReach, y0, y1, 10, kRows(y0, y1, 11.5f), GrassHeight,
         [&](float b, float y, float) { return Shade(g, 0.82f + 0.35f * Wobble(b, y, 14, 7)); });
}

// The nominal level of the plots. The ditch, crop rows and hedges depart from it by small offsets
// of their own in Field.
float FieldHeight(float, float) { return 0; }
void Field(Context& c, float side, float y0, float y1) {
    // A green verge and a ditch, then plots of crops in rows running away from the road.
    const Color verge = c.pal.ground;
    Flat(c, c.out.terrain, side, 0, 5, y0, y1, 0, verge);
    Flat(c, c.out.terrain, side, 5, 6, y0, y1, -0.05f, Shade(verge, 0.6f));
    static constexpr std::array<std::array<unsigned, 2>, 5> kCrops = {
        {{0xd9b54a, 0xc49a36}, {0x6a9a3a, 0x4f7a2a}, {0x7a5a3a, 0x5e4430}, {0x9aba4a, 0x86a43a}, {0xe0c060, 0xcaa848}}};
    // Columns of plots 34 wide. The last is clipped to kReach below, and a remainder of 1 or less
    // is not started.
    for (float b = 6; b < kReach - 1; b += 34) {
        for (float y = y0; y < y1 - 1;) {
            // The dice are rolled even where the length is then clipped. With 100 to fill and a
            // first roll of 60, the second plot is cut to 40 and ends exactly at y1. Length, crop
            // and row direction are drawn in this order, so an extra draw here changes every plot
            // after it.
            const float len = std::min(y1 - y, c.dice.Range(36, 70));
            const auto& crop = kCrops[static_cast<std::size_t>(c.dice.Below(5))];
            const float b1 = std::min(kReach, b + 34);
            Flat(c, c.out.terrain, side, b, b1, y, y + len, 0, Hex(crop[0]));
            // Rows as darker stripes, running across the road's direction on some plots.
            if (c.dice.Chance(0.5f)) {
                // Stripes 0.7 wide every 1.8, each at a fixed y, so these run away from the road.
                // They lie 0.04 above the plot to keep out of its plane.
                for (float yy = y + 0.6f; yy < y + len - 0.4f; yy += 1.8f)
                    Flat(c, c.out.terrain, side, b + 0.5f, b1 - 0.5f, yy, yy + 0.7f, 0.04f, Hex(crop[1]));
            } else {
                // The other direction: each stripe keeps a fixed b and runs along the road.
                for (float bb = b + 0.6f; bb < b1 - 0.4f; bb += 1.8f)
                    Flat(c, c.out.terrain, side, bb, bb + 0.7f, y + 0.3f, y + len - 0.3f, 0.04f, Hex(crop[1]));
            }
            // A hedge between plots.
            Flat(c, c.out.lit, side, b, b1, y + len - 0.5f, y + len, 0.7f, Hex(0x3f6a2e));
            // The loop header has no step, so this is what moves it on. More than 1 unit is left
            // whenever the body runs, so len is positive and the loop ends.
            y += len;
        }
    }
}

float WaterHeight(float b, float) { return b < 2 ? 0 : -5; }
// The sheet's level and the edge at b = 2 must match WaterHeight. The palette's ground colour
// serves as the water colour here.
void Water(Context& c, float side, float y0, float y1) {
    Flat(c, c.out.terrain, side, 0, 2, y0, y1, 0, Hex(0xa8a8a2));
    Flat(c, c.out.water, side, 2, kReach, y0, y1, -5, c.pal.ground);
}

float BeachHeight(float b, float y) {
    // Falls 0.04 per unit, from 0.4 at the wall to 0 at b = 10, before the bumps are added. From b
    // = 20 the sand is level with the sea.
    if (b < 20) return 0.4f - b * 0.04f + 0.3f * Wobble(b, y, 10, 9);
    return -0.6f;
}
// Sand sloping down to the sea, with a line of surf where it meets the water.
void Shore(Context& c, float side, float y0, float y1, float surfHeight) {
    const Color sand = c.pal.ground, wet = Shade(c.pal.ground, 0.75f);
    // Six cells over 24 put vertices at 0, 4, up to 24. Those at 20 and 24 are both at -0.6, so
    // the last cell is flat and meets the sea sheet without a gap. They are also the only wet
    // ones, so the darkening blends in between 16 and 20.
    Band(c.out.terrain, c, side, 0, 24, y0, y1, 6, kRows(y0, y1, 11.5f), BeachHeight,
         [&](float b, float, float) { return b > 17 ? wet : Shade(sand, 1.02f - b * 0.004f); });
    const Color sea = SeaColor(c.pal);
    Flat(c, c.out.water, side, 24, kReach, y0, y1, -0.6f, sea);
    // Foam lines parallel to the shore; on a surf beach, breaking waves standing up out of the water.
    for (float b = 24.5f; b<80; b += surfHeight> 0 ? 14 : 9) {
        // Just above the sea at -0.6, so the foam doesn't fight with it for the same plane.
        const float z = -0.55f;
        Flat(c, c.out.glow, side, b, b + 0.8f + 0.04f * b, y0, y1, z, Mix(Hex(0xffffff), sea, 0.25f));
        if (surfHeight > 0) {
            // The crest lies 3 beyond the foam line, so each wave rises from the near edge of its
            // foam.
            const float hb = b + 3;
            Band(
                c.out.water, c, side, hb - 3, hb + 3, y0, y1, 4, kRows(y0, y1, 23),
                [&](float bb, float y) {
                    // Runs from -1 to 1 across the wave, so 1 - t * t is 0 at both edges, where
                    // the wave meets the sea level, and 1 at the crest.
                    const float t = (bb - hb) / 3;
                    return -0.6f + surfHeight * (1 - t * t) * (0.7f + 0.3f * Wobble(bb, y, 30, 17));
                },
                [&](float, float, float z) {
                    // With a surfHeight of 2.2 the limit is 1.32. A Wobble of 1 lifts the crest to
                    // 1.6 and whitens it, while 0.5 gives 1.27 and stays sea coloured, so the
                    // white breaks up along the wave.
                    return z > surfHeight * 0.6f ? Mix(sea, Hex(0xffffff), 0.6f) : Shade(sea, 0.9f);
                });
        }
    }
}
void Beach(Context& c, float side, float y0, float y1) { Shore(c, side, y0, y1, 0); }
void Surf(Context& c, float side, float y0, float y1) { Shore(c, side, y0, y1, 2.2f); }

// The bumps fade in from b = 3 to 13, which keeps the strip by the wall level.
float SandHeight(float b, float y) {
    return b < 3 ? 0 : 0.6f * Wobble(b, y, 12, 19) * std::min(1.f, (b - 3) / 10) * Taper(b);
}
// Paint uses a finer scale and another seed than SandHeight, so the tones don't simply trace the
// bumps.
void Sand(Context& c, float side, float y0, float y1) {
    const Color sand = c.pal.ground;
    Band(c.out.terrain, c, side, 0, kReach, y0, y1, 14, kRows(y0, y1, 11.5f), SandHeight,
         [&](float b, float y, float) { return Shade(sand, 0.92f + 0.14f * Wobble(b, y, 6, 23)); });
}

float DunesHeight(float b, float y) {
    if (b < 3) return 0;
    const float rise = std::min(1.f, (b - 3) / 30) * Taper(b);
    // A wide wave plus a finer one on a base of 2. With both at 0.5 the sum is 10, and at b = 18
    // the rise of 0.5 leaves 5 before the taper.
    return rise * (2 + 12 * Wobble(b, y, 38, 29) + 4 * Wobble(b, y, 13, 31));
}
void Dunes(Context& c, float side, float y0, float y1) {
    const Color sand = c.pal.ground;
    Band(c.out.terrain, c, side, 0, kReach, y0, y1, 18, kRows(y0, y1, 7.7f), DunesHeight,
         [&](float, float, float z) { return Shade(sand, 0.86f + 0.02f * z); });
}

// Only the relief is tapered, not the base of 0.2, so the snow still lies at 0.2 at kReach.
float SnowHeight(float b, float y) {
    return b < 2 ? 0.2f : 0.2f + 2.5f * Wobble(b, y, 20, 37) * std::min(1.f, b / 20) * Taper(b);
}
void Snow(Context& c, float side, float y0, float y1) {
    const Color snow = c.pal.ground, shade = Mix(c.pal.ground, Hex(0x9fb4cc), 0.45f);
    // Hollows take the blue shade and heights the pure snow colour: the mix is 0.51 at z = 0.2 and
    // full from about 1.83 up.
    Band(c.out.terrain, c, side, 0, kReach, y0, y1, 14, kRows(y0, y1, 11.5f), SnowHeight,
         [&](float, float, float z) { return Mix(shade, snow, std::min(1.f, 0.45f + z * 0.3f)); });
}

float CliffHeight(float b, float y) {
    if (b < 1) return 0;
    // Climbs 3.2 per unit and reaches the cap of 46 near b = 15.4. The roughness comes on top of
    // the cap and is not tapered, so the plateau stays uneven out to kReach.
    return std::min(46.f, (b - 1) * 3.2f) + 5 * Wobble(b, y, 9, 41) * std::min(1.f, b / 4);
}
void Cliff(Context& c, float side, float y0, float y1) {
    const Color rock = Mix(c.pal.props, Hex(0x6a6560), 0.5f), moss = c.pal.ground;
    Flat(c, c.out.terrain, side, 0, 1, y0, y1, 0, Shade(c.pal.road, 1.4f));
    Band(c.out.terrain, c, side, 1, kReach, y0, y1, 26, kRows(y0, y1, 5.75f), CliffHeight,
         [&](float b, float y, float z) {
             // Strata across the face; green where the slope lies back near the top.
             const float band = std::fmod(z + 2 * Wobble(b, y, 20, 43), 6.f) < 1.2f ? 0.82f : 1.f;
             return z > 40 ? moss : Shade(rock, band * (0.85f + 0.25f * Wobble(b, y, 5, 47)));
         });
}

float RavineHeight(float b, float y) {
    if (b < 2.5f) return 0;
    // Drops 2.4 per unit to the floor of -34 near b = 16.7. The taper takes out the bumps, so the
    // far edge is at exactly -34.
    return -std::min(34.f, (b - 2.5f) * 2.4f) + 3 * Wobble(b, y, 16, 53) * std::min(1.f, (b - 2.5f) / 10) * Taper(b);
}
void Ravine(Context& c, float side, float y0, float y1) {
    const Color gravel = Mix(c.pal.road, Hex(0x7a7268), 0.6f), slope = Mix(c.pal.ground, c.pal.props, 0.3f);
    Flat(c, c.out.terrain, side, 0, 2.5f, y0, y1, 0, gravel);
    // The height is part of the shade: at -34 the base factor falls from 0.75 to 0.41, so the
    // ravine darkens with depth.
    Band(c.out.terrain, c, side, 2.5f, kReach, y0, y1, 16, kRows(y0, y1, 11.5f), RavineHeight,
         [&](float b, float y, float z) { return Shade(slope, 0.75f + 0.01f * z + 0.3f * Wobble(b, y, 8, 59)); });
}

float QuayHeight(float, float) { return 0.05f; }
void Quay(Context& c, float side, float y0, float y1) {
    const Color slab = Shade(c.pal.road, 1.05f);
    Band(c.out.terrain, c, side, 0, kReach, y0, y1, 8, kRows(y0, y1, 23), QuayHeight,
         [&](float b, float y, float) { return Shade(slab, 0.9f + 0.15f * Wobble(b, y, 16, 61)); });
    // Crane rails and a yellow lane line.
    for (float b : {24.f, 25.f, 42.f, 43.f}) Flat(c, c.out.lit, side, b, b + 0.25f, y0, y1, 0.09f, Hex(0x5a5650));
    // At 0.08 the line clears the slab, which QuayHeight puts at 0.05.
    Flat(c, c.out.lit, side, 2.2f, 2.5f, y0, y1, 0.08f, c.pal.markings);
}

float RubbleHeight(float b, float y) {
    return b < 2 ? 0 : 0.8f * Wobble(b, y, 10, 67) * std::min(1.f, b / 12) * Taper(b);
}
void Rubble(Context& c, float side, float y0, float y1) {
    const Color dust = c.pal.ground;
    Band(c.out.terrain, c, side, 0, kReach, y0, y1, 12, kRows(y0, y1, 11.5f), RubbleHeight,
         [&](float b, float y, float) {
             // Patches where the noise passes 0.72 are cut to 55% brightness.
             const float burn = Wobble(b, y, 9, 71) > 0.72f ? 0.55f : 1.f;
             return Shade(dust, burn * (0.85f + 0.25f * Wobble(b, y, 4, 73)));
         });
    // A fixed 40 pieces per call, however long the stretch, so a shorter one is strewn more
    // densely.
    for (int i = 0; i < 40; ++i) {
        const float b = c.dice.Range(1, 40), y = c.dice.Range(y0, y1);
        // Adding RubbleHeight sets the pieces on the bumps. Their centres are 0.15 above the
        // surface, so the thicker ones are partly sunk in it.
        c.out.lit.Box(BoxTilted({c.X(side, b, y), y, RubbleHeight(b, y) + 0.15f},
                                {c.dice.Range(0.3f, 1.2f), c.dice.Range(0.3f, 1.2f), c.dice.Range(0.2f, 0.5f)},
                                {c.dice.Range(-15, 15), c.dice.Range(-15, 15), c.dice.Range(0, 90)}),
                      Mix(c.pal.walls, Hex(0x6a6258), c.dice.Range(0, 1)));
    }
}

float ForestHeight(float b, float y) {
    return b < 3 ? 0 : 2.5f * Wobble(b, y, 22, 79) * std::min(1.f, b / 15) * Taper(b);
}
void Forest(Context& c, float side, float y0, float y1) {
    const Color floor = c.pal.ground, dirt = Mix(c.pal.road, c.pal.ground, 0.5f);
    Band(c.out.terrain, c, side, 0, kReach, y0, y1, 12, kRows(y0, y1, 11.5f), ForestHeight,
         [&](float b, float y, float) { return b < 2.5f ? dirt : Shade(floor, 0.8f + 0.3f * Wobble(b, y, 7, 83)); });
    // A dense wall of trees behind the first row of props.
    for (float y = y0 + 4; y < y1; y += 10) {
        // One tree every 10 along the road, at a random depth so the row doesn't look planted.
        // ForestHeight at the same b and y puts its foot on the ground.
        const float b = c.dice.Range(18, 34);
        Conifer(c.out.lit, {c.X(side, b, y), y, ForestHeight(b, y)}, c.dice.Range(12, 20),
                Mix(Hex(0x1f3d24), Hex(0x2f5a34), c.dice.Range(0, 1)), Hex(0x4a3526), Color(1), false);
    }
}

float GravelHeight(float, float) { return 0; }
void Gravel(Context& c, float side, float y0, float y1) {
    // A gravel trap, then a lawn mown in bright and dark bands across the road's direction.
    Flat(c, c.out.terrain, side, 0, 9, y0, y1, 0.02f, Hex(0xcbb894));
    const Color lawn = c.pal.ground;
    for (float y = y0; y < y1; y += 10) {
        const float y2 = std::min(y1, y + 10);
        // Taken from the world y and not from a counter, so the bands go on alternating across
        // stretches that start at multiples of 10. y = 20 is light; y = -10 floors to -1, whose
        // remainder is -1, so it is dark.
        const bool light = static_cast<int>(std::floor(y / 10)) % 2 == 0;
        Flat(c, c.out.terrain, side, 9, kReach, y, y2, 0, Shade(lawn, light ? 1.12f : 0.9f));
    }
}

// Reported for every b, including the grassy lip, which Void draws at 0.05.
float VoidHeight(float, float) { return -40; }
void Void(Context& c, float side, float y0, float y1) {
    // The road floats over nothing: only a grassy lip along its edge.
    Flat(c, c.out.terrain, side, 0, 0.8f, y0, y1, 0.05f, Mix(c.pal.props, Hex(0x7aa84a), 0.4f));
}

float DeadGrassHeight(float b, float y) { return b < 2 ? 0 : 0.4f * Wobble(b, y, 8, 97) * Taper(b); }
void DeadGrass(Context& c, float side, float y0, float y1) {
    const Color g = c.pal.ground;
    Band(c.out.terrain, c, side, 0, kReach, y0, y1, 12, kRows(y0, y1, 11.5f), DeadGrassHeight,
         [&](float b, float y, float) {
             // The mud patches use their own seed, so they fall independently of the bumps in
             // DeadGrassHeight.
             const float mud = Wobble(b, y, 11, 101) > 0.65f ? 0.6f : 1.f;
             return Shade(g, mud * (0.8f + 0.35f * Wobble(b, y, 4, 103)));
         });
}

Color GroundColor(const Palette& p) { return p.ground; }
// Wraps SeaColor in the signature the table needs, and so matches the sheet that Shore draws.
Color Sea(const Palette& p) { return SeaColor(p); }
Color Moss(const Palette& p) { return p.ground; }
// The same mix as the slope in Ravine, darkened, so the two need changing together.
Color Valley(const Palette& p) { return Shade(Mix(p.ground, p.props, 0.3f), 0.8f); }
Color Cloud(const Palette& p) { return Mix(Hex(0xf6f8fc), p.sky, 0.35f); }
Color Lawn(const Palette& p) { return Shade(p.ground, 0.95f); }

// Each row ties a builder to the height function its surface must agree with. The fourth value
// lies at or just below that function's far edge for most kinds: 0.18 under 0.2 for Snow, -0.6 for
// Beach. Void goes far lower. The array size must follow the rows: too many won't compile, too few
// leave empty entries that FindGround also walks over.
constexpr std::array<GroundKind, 17> kGrounds = {{
    {"Sidewalk", Sidewalk, SidewalkHeight, -0.02f, false, kReach, GroundColor},
    {"Grass", Grass, GrassHeight, -0.02f, false, kReach, GroundColor},
    {"Field", Field, FieldHeight, -0.02f, false, kReach, GroundColor},
    {"Water", Water, WaterHeight, -5, true, kReach, GroundColor},
    {"Beach", Beach, BeachHeight, -0.6f, true, kReach, Sea},
    {"Surf", Surf, BeachHeight, -0.6f, true, kReach, Sea},
    {"Sand", Sand, SandHeight, -0.02f, false, kReach, GroundColor},
    {"Dunes", Dunes, DunesHeight, -0.02f, false, kReach, GroundColor},
    {"Snow", Snow, SnowHeight, 0.18f, false, kReach, GroundColor},
    {"Cliff", Cliff, CliffHeight, 46, false, kReach, Moss},
    {"Ravine", Ravine, RavineHeight, -34, false, kReach, Valley},
    {"Quay", Quay, QuayHeight, 0.03f, false, kReach, GroundColor},
    {"Rubble", Rubble, RubbleHeight, -0.02f, false, kReach, GroundColor},
    {"Forest", Forest, ForestHeight, -0.02f, false, kReach, GroundColor},
    {"Gravel", Gravel, GravelHeight, -0.02f, false, kReach, Lawn},
    {"Void", Void, VoidHeight, -70, false, 70, Cloud},
    {"DeadGrass", DeadGrass, DeadGrassHeight, -0.02f, false, kReach, GroundColor},
}};

}  // namespace

// Stands outside the unnamed namespace because other files can call it too; Shore and the table's
// Sea both depend on it.
Color SeaColor(const Palette& pal) { return Mix(pal.sky, Hex(0x12a3a0), 0.55f); }

// Exact, case-sensitive search in table order. An unknown name gives nullptr, so callers must
// check. The pointer leads into the static table and stays valid.
const GroundKind* FindGround(std::string_view name) {
    for (const GroundKind& k : kGrounds)
        if (k.name == name) return &k;
    return nullptr;
}
std::span<const GroundKind> AllGrounds() { return kGrounds; }

}  // namespace vx::props
