// Road surfaces, one builder per kind: the repeating texture of the road and the markings and details laid on it.
#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {

// Fills a road texture from a colour function of the world position on the road: x across (-kEdge to kEdge),
// y along one tile.
template <class Colour>
void Paint(std::vector<unsigned char>& rgba, int size, float tile, Colour&& paint) {
    // Four bytes a texel, all starting at 255. The sizes are widened before they are multiplied,
    // so the product is not worked out in int.
    rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            // Colours are sampled at texel centres. With size 4 and tile 16 the samples lie at y =
            // 2, 6, 10 and 14 and x runs from -0.75 to 0.75 of kEdge, so no sample falls on the
            // seam itself and the first and last rows do not repeat each other.
            const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(size) * 2 * kEdge - kEdge;
            const float y = (static_cast<float>(py) + 0.5f) / static_cast<float>(size) * tile;
            PutPixel(rgba, size, px, py, paint(x, y));
        }
}

// A soft threshold: `outside` below `threshold`, `inside` above it, blended over a narrow band of the noise, so that
// the edge of a patch is drawn over a texel or two rather than as the stair steps of the texture's grid.
float Edge(float noise, float threshold, float inside, float outside) {
    // The band is 0.03 wide and centred on the threshold: with 0.7, noise up to 0.685 gives
    // `outside`, 0.7 the halfway value and 0.715 upwards `inside`. The cubic flattens both ends of
    // the blend. `inside` may be the smaller of the two, and the result may serve as a brightness
    // factor or as a mixing weight.
    const float t = std::clamp((noise - threshold) / 0.03f + 0.5f, 0.f, 1.f);
    return outside + (inside - outside) * t * t * (3 - 2 * t);
}

// Tiling noise over the road: `cells` across the width and `cellsAlong` along the tile.
float RoadNoise(float x, float y, float tile, int cells, int cellsAlong, uint32_t seed) {
    // The cell counts both scale the coordinates and go to Noise, so the pattern's period matches
    // the texture's; changing one use without the other would show a seam. With a tile of 16 and
    // 32 cells along, a cell is half a unit long.
    return Noise((x + kEdge) / (2 * kEdge) * static_cast<float>(cells), y / tile * static_cast<float>(cellsAlong),
                 cells, cellsAlong, seed);
}

// Fine grain over coarser mottling, four times the cell size. The weights add up to 1, so the
// result stays in the range of the noise. It uses up `seed` and `seed + 1`, so another pattern on
// the same surface needs a seed outside that pair to look unrelated.
float Speckle(float x, float y, float tile, uint32_t seed) {
    return 0.6f * RoadNoise(x, y, tile, 64, 32, seed) + 0.4f * RoadNoise(x, y, tile, 16, 8, seed + 1);
}

// The layer road paint goes to: shining by day, lit by the scene's light at night so it does not glare.
MeshBuilder& PaintLayer(Context& c) { return c.pal.night ? c.out.lit : c.out.glow; }

// A strip of paint `offset` from the centre line, `width` wide, along [y0, y1], following the course.
void Stripe(Context& c, MeshBuilder& m, float offset, float width, float y0, float y1, const Color& col,
            float z = 0.012f) {
    // A winding course is followed in pieces of 6, a straight one needs a single quad. From 0 to
    // 20 the pieces are 0-6, 6-12, 12-18 and 18-20. The 0.01 margin in the loop keeps rounding
    // from adding a sliver at the end, and an empty or reversed range draws nothing.
    const float step = c.course.winding() ? 6.f : (y1 - y0);
    for (float y = y0; y < y1 - 0.01f; y += step) {
        const float yb = std::min(y1, y + step);
        // Both ends are taken from the course at their own y, so a piece ends exactly where the
        // next begins. The width is measured along x, not square to the course.
        const float xa = c.course.Centre(y) + offset, xb = c.course.Centre(yb) + offset;
        m.Quad({xa - width / 2, y, z}, {xa + width / 2, y, z}, {xb + width / 2, yb, z}, {xb - width / 2, yb, z}, col);
    }
}

// The same along the edge of the road on `side`, `inset` in from the wall.
void EdgeStripe(Context& c, MeshBuilder& m, float side, float inset, float width, float y0, float y1, const Color& col,
                float z = 0.012f) {
    const float step = c.course.winding() ? 6.f : (y1 - y0);
    for (float y = y0; y < y1 - 0.01f; y += step) {
        const float yb = std::min(y1, y + step);
        // `side` is -1 or 1, so subtracting side * inset moves the stripe towards the middle of
        // the road on either side.
        const float xa = c.course.Edge(side, y) - side * inset, xb = c.course.Edge(side, yb) - side * inset;
        m.Quad({xa - width / 2, y, z}, {xa + width / 2, y, z}, {xb + width / 2, yb, z}, {xb - width / 2, yb, z}, col);
    }
}

// Dashes start 1 past y0, and one that would not end before y1 is left out rather than cut short:
// from 0 to 30 with dash 6 and gap 8 they cover 1-7 and 15-21, and the one at 29 is dropped.
// `skip` is the chance of leaving a dash out; at 0 the dice are not rolled, so the sequence of
// later random draws is not shifted.
void Dashes(Context& c, MeshBuilder& m, float offset, float width, float y0, float y1, float dash, float gap,
            const Color& col, float skip = 0) {
    for (float y = y0 + 1; y + dash < y1; y += dash + gap)
        if (skip <= 0 || !c.dice.Chance(skip)) Stripe(c, m, offset, width, y, y + dash, col);
}

// A flat blob on the road (stains, drifts, splats), turned at random.
void Blob(Context& c, MeshBuilder& m, float x, float y, float size, const Color& col, float z = 0.015f) {
    // `x` is an offset from the centre line at `y`, not a world position, so callers must not add
    // the course's centre themselves.
    m.Add(UnitCylinder(8), Upright({c.course.Centre(y) + x, y, z - 0.01f}, size, 0.012f), col);
}

// --- Asphalt (city streets) ---

void AsphaltTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 16, [&](float x, float y) {
        // Darkens two bands on either side by 5%, at |x| from 1.2 to 3.2 and again, one period of
        // 8.6 later, from 9.8 to 11.8. At x = 2.2 the remainder is 4.3 and the difference 0, so
        // the band applies; at the dashed line, x = 4.3, the difference is 2.1 and it does not.
        const float lane = std::abs(std::fmod(std::abs(x) + 2.1f, 8.6f) - 4.3f) < 1.0f ? 0.95f : 1.f;
        return Shade(pal.road, (0.92f + 0.16f * Speckle(x, y, 16, 3)) * lane);
    });
}
void AsphaltDetails(Context& c, float y0, float y1) {
    MeshBuilder& m = PaintLayer(c);
    const Color paint = c.pal.markings;
    for (float s : {-1.f, 1.f}) {
        EdgeStripe(c, m, s, 0.8f, 0.3f, y0, y1, paint);
        Dashes(c, m, s * 4.3f, 0.25f, y0, y1, 6, 8, paint);
    }
    // About one stretch in three gets a crossing: bars 1.2 wide with gaps of 1 between them. Its
    // place, 118 to 123, is fixed and does not depend on y0 or y1.
    if (c.dice.Chance(0.34f))
        for (float x = -kHalfWidth + 1.5f; x < kHalfWidth - 1; x += 2.2f) Stripe(c, m, x, 1.2f, 118, 123, paint);
}

// --- Country lane ---

void CountryTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 16, [&](float x, float y) {
        // Without the noise, ground colour begins at |x| = 10.5 and takes over fully at 13. Noise
        // between 0 and 1 adds up to 0.5, which moves the ragged border inwards as far as 9.25;
        // the middle of the road stays clear because the sum there is well below 0.
        const float wear = std::clamp((std::abs(x) - 10.5f) / 2.5f + 0.5f * RoadNoise(x, y, 16, 24, 12, 5), 0.f, 1.f);
        const Color base = Shade(pal.road, 0.9f + 0.18f * Speckle(x, y, 16, 7));
        const float patch = Edge(RoadNoise(x, y, 16, 6, 3, 9), 0.7f, 0.85f, 1.f);
        return Mix(Shade(base, patch), Shade(pal.ground, 0.8f), wear);
    });
}
void CountryDetails(Context& c, float y0, float y1) {
    Dashes(c, PaintLayer(c), 0, 0.22f, y0, y1, 4, 8, c.pal.markings);
    // The step is drawn anew on each pass, so the clumps are unevenly spaced, and its minimum of 3
    // keeps the loop moving forward.
    for (float y = y0; y < y1; y += c.dice.Range(3, 9)) {
        const float s = c.dice.Sign();
        c.out.lit.Ball({c.course.Centre(y) + s * c.dice.Range(11.5f, 12.8f), y, 0.1f}, {0.8f, 1.2f, 0.35f},
                       Shade(c.pal.ground, c.dice.Range(0.7f, 1)), 5);
    }
}

// --- Mountain pass ---

void MountainTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    // The dark line is centred on x = 3 + 12 * (noise - 0.5): noise of 0.25 puts it at 0 and 0.5
    // at 3. It is 0.24 wide. Two noise cells along the tile make it wander slowly and meet itself
    // at the seam.
    Paint(rgba, size, 20, [&](float x, float y) {
        // Tar snakes: thin dark crack repairs wandering along the road.
        const float snake = std::abs(x - 6 * (RoadNoise(x, y, 20, 2, 2, 11) - 0.5f) * 2 - 3) < 0.12f ? 0.6f : 1.f;
        return Shade(pal.road, (0.9f + 0.2f * Speckle(x, y, 20, 13)) * snake);
    });
}
void MountainDetails(Context& c, float y0, float y1) {
    MeshBuilder& m = PaintLayer(c);
    for (float s : {-1.f, 1.f}) {
        // With both signs this makes a double centre line, each stripe covering 0.15 to 0.35 from
        // the middle, with a gap of 0.3 between them.
        Stripe(c, m, s * 0.25f, 0.2f, y0, y1, c.pal.markings);
        EdgeStripe(c, m, s, 0.6f, 0.25f, y0, y1, Hex(0xf0f0ea));
    }
    // Skid marks left by drifting cars: two dark arcs.
    for (int k = 0; k < 3; ++k) {
        // A skid is 30 long, so starting no later than y1 - 40 ends it at least 10 before the end
        // of the stretch. The stretch must be longer than 60 for this range to be in order.
        const float y = c.dice.Range(y0 + 20, y1 - 40), x0 = c.dice.Range(-8, 8), bend = c.dice.Range(-6, 6);
        for (float w : {-0.8f, 0.8f}) {
            Vec3 prev{c.course.Centre(y) + x0 + w, y, 0.013f};
            for (int i = 1; i <= 10; ++i) {
                const float t = static_cast<float>(i) / 10;
                // The sideways drift grows with the square of t, so the mark sets off along the
                // road and then swings out: halfway it has a quarter of `bend`. Both marks share
                // `bend` and so stay 1.6 apart.
                const Vec3 p{c.course.Centre(y + t * 30) + x0 + w + bend * t * t, y + t * 30, 0.013f};
                c.out.lit.Beam(prev, p, 0.32f, 0.004f, Shade(c.pal.road, 0.45f));
                prev = p;
            }
        }
    }
}

// --- Cracked and broken ---

void CrackedTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 24, [&](float x, float y) {
        const float n = RoadNoise(x, y, 24, 10, 8, 17);
        // Cracks follow the line where the noise passes 0.5. The distance from 0.5 is negated
        // because Edge gives its `inside` value for high input: the crack is darkest within 0.003
        // of 0.5 and gone beyond 0.033.
        const float crack = Edge(-std::abs(n - 0.5f), -0.018f, 0.45f, 1.f);
        const float hole = Edge(RoadNoise(x, y, 24, 5, 4, 19), 0.78f, 0.55f, 1.f);
        // Drifts begin where the noise passes 0.55 and reach their cap at 0.75. The cap of 0.8
        // lets a fifth of the road colour show through.
        const float drift = std::clamp((RoadNoise(x, y, 24, 4, 3, 23) - 0.55f) * 4, 0.f, 0.8f);
        const Color base = Shade(pal.road, (0.88f + 0.2f * Speckle(x, y, 24, 29)) * crack * hole);
        return Mix(base, Shade(pal.ground, 0.9f), drift);
    });
}
void CrackedDetails(Context& c, float y0, float y1) {
    Dashes(c, c.out.lit, 0, 0.25f, y0, y1, 5, 9, Shade(c.pal.markings, 0.8f), 0.35f);
    for (int k = 0; k < 10; ++k) {
        const float y = c.dice.Range(y0, y1), x = c.dice.Range(-11, 11);
        if (c.pal.night) {
            // Blood where the last drivers went through.
            Blob(c, c.out.lit, x, y, c.dice.Range(0.6f, 1.6f), c.pal.accent);
            // Smaller drops are scattered up to 2 units around the blob. Each passes its own y, so
            // Blob places it against the course at that point.
            for (int i = 0; i < 3; ++i)
                Blob(c, c.out.lit, x + c.dice.Range(-2, 2), y + c.dice.Range(-2, 2), c.dice.Range(0.15f, 0.4f),
                     c.pal.accent);
        } else {
            Blob(c, c.out.lit, x, y, c.dice.Range(1.2f, 2.6f), Hex(0x2a2622));
        }
    }
    for (int k = 0; k < 14; ++k) {
        const float y = c.dice.Range(y0, y1);
        c.out.lit.Box(
            BoxTilted({c.course.Centre(y) + c.dice.Range(-12, 12), y, 0.08f},
                      {c.dice.Range(0.2f, 0.7f), c.dice.Range(0.2f, 0.7f), 0.16f}, {0, 0, c.dice.Range(0, 90)}),
            Mix(c.pal.walls, Hex(0x3a3a38), c.dice.Range(0, 1)));
    }
}

// --- Sun-baked desert road ---

void SunbakedTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 20, [&](float x, float y) {
        // With noise at 0.5 the sand starts at |x| = 8 and is complete at 13. The noise term of up
        // to 0.7 either way shifts that border by as much as 3.5 units, so the road within 4.5 of
        // the middle stays bare.
        const float sand = std::clamp((std::abs(x) - 8) / 5 + (RoadNoise(x, y, 20, 12, 6, 31) - 0.5f) * 1.4f, 0.f, 1.f);
        const Color base = Shade(pal.road, 0.93f + 0.12f * Speckle(x, y, 20, 37));
        return Mix(base, pal.ground, sand * 0.9f);
    });
}
void SunbakedDetails(Context& c, float y0, float y1) {
    Dashes(c, c.out.glow, 0, 0.25f, y0, y1, 6, 10, Shade(c.pal.markings, 0.95f), 0.15f);
    // Drifts of sand blown across the road.
    for (int k = 0; k < 5; ++k) {
        // Centres keep 5 away from the ends of the stretch, and sit slightly below the road so
        // that a low mound shows rather than a whole ball.
        const float y = c.dice.Range(y0 + 5, y1 - 5), s = c.dice.Sign();
        c.out.terrain.Ball({c.course.Centre(y) + s * c.dice.Range(7, 12), y, -0.05f},
                           {c.dice.Range(6, 12), c.dice.Range(3, 6), 0.35f}, Shade(c.pal.ground, 0.98f), 8);
    }
}

// --- Dirt rally stage ---

void DirtTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 18, [&](float x, float y) {
        // `k` gathers brightness factors. The ruts are 1.8 wide and 4 or more apart, so at most
        // one of them darkens a given point.
        float k = 0.85f + 0.3f * Speckle(x, y, 18, 41);
        // Ruts worn by the cars, and a ridge of loose gravel between them.
        for (float rut : {-7.f, -3.f, 3.f, 7.f}) k *= std::abs(x - rut) < 0.9f ? 0.82f : 1.f;
        const float gravel = RoadNoise(x, y, 18, 96, 48, 43) > 0.72f ? 1.18f : 1.f;
        const Color base = Shade(pal.road, k * gravel);
        // Here Edge gives a mixing weight, not a brightness: 0 on dry ground and 0.6 in a puddle,
        // where the sky's colour is blended in and 40% of the dirt remains.
        const float puddle = Edge(RoadNoise(x, y, 18, 5, 3, 47), 0.8f, 0.6f, 0.f);
        return Mix(base, Mix(pal.sky, Hex(0x4a4038), 0.6f), puddle);
    });
}
void DirtDetails(Context& c, float y0, float y1) {
    for (int k = 0; k < 30; ++k) {
        const float y = c.dice.Range(y0, y1);
        c.out.lit.Box(
            BoxTilted({c.course.Centre(y) + c.dice.Range(-12, 12), y, 0.1f},
                      {c.dice.Range(0.2f, 0.5f), c.dice.Range(0.2f, 0.5f), 0.2f}, {0, 0, c.dice.Range(0, 90)}),
            Mix(Hex(0x8a8580), c.pal.road, 0.4f));
    }
}

// --- Bridge deck ---

void DeckTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 16, [&](float x, float y) {
        // The strip beyond 12.5 is darkened by subtracting from the brightness, so the speckle
        // keeps its full contrast there.
        return Shade(pal.road, 0.9f + 0.16f * Speckle(x, y, 16, 53) - (std::abs(x) > 12.5f ? 0.1f : 0.f));
    });
}
void DeckDetails(Context& c, float y0, float y1) {
    MeshBuilder& m = PaintLayer(c);
    for (float s : {-1.f, 1.f}) {
        Stripe(c, m, s * 0.25f, 0.2f, y0, y1, c.pal.markings);
        EdgeStripe(c, m, s, 0.7f, 0.25f, y0, y1, Hex(0xf2f2ee));
        Dashes(c, m, s * 6.5f, 0.22f, y0, y1, 5, 7, Hex(0xf2f2ee));
    }
    // Steel expansion joints across the deck.
    for (float y = y0 + 20; y < y1; y += 46) {
        // The loop's spacing of 46 goes five times into 230, so on stretches of that length the
        // rhythm of the joints carries on from one to the next: 20, 66, 112, 158, 204, then 250,
        // which is 20 into the following stretch.
        c.out.lit.Box({c.course.Centre(y), y, 0.01f}, {2 * kHalfWidth, 0.8f, 0.04f}, Hex(0x6a6e74));
        for (float x = -12; x <= 12; x += 2)
            c.out.lit.Box({c.course.Centre(y) + x, y, 0.03f}, {0.2f, 0.5f, 0.04f}, Hex(0x4a4e54));
    }
}

// --- Harbour concrete ---

void ConcreteTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 14.5f, [&](float x, float y) {
        // Slabs a quarter of the road wide and half a tile long, each a shade of its own, with dark joints.
        const float sx = (x + kEdge) / (2 * kEdge) * 4, sy = y / 14.5f * 2;
        // Distances to the nearest joint, as fractions of a slab. Whole numbers of slabs fit the
        // tile both ways, so a joint falls on the seam. Along the road a slab is 7.25 long and the
        // limit of 0.02 makes a joint 0.29 wide.
        const float jx = std::abs(sx - std::round(sx)), jy = std::abs(sy - std::round(sy));
        const float joint = (jx < 0.012f || jy < 0.02f) ? 0.62f : 1.f;
        // Sampling at the slab's index plus a half gives all its texels the same value, hence one
        // shade for the slab. The very large period keeps the noise from repeating among these few
        // indices.
        const float slab = Noise(std::floor(sx) + 0.5f, std::floor(sy) + 0.5f, 1 << 20, 59);
        const float stain = Edge(RoadNoise(x, y, 14.5f, 6, 3, 61), 0.78f, 0.8f, 1.f);
        return Shade(pal.road, (0.9f + 0.12f * slab + 0.06f * Speckle(x, y, 14.5f, 67)) * joint * stain);
    });
}
void ConcreteDetails(Context& c, float y0, float y1) {
    MeshBuilder& m = PaintLayer(c);
    for (float s : {-1.f, 1.f}) {
        Stripe(c, m, s * 4.3f, 0.3f, y0, y1, c.pal.markings);
        EdgeStripe(c, m, s, 0.8f, 0.3f, y0, y1, c.pal.markings);
    }
    // A hatched zone now and then, and rails of the quay crossing the road.
    const float y = c.dice.Range(y0 + 20, y1 - 40);
    for (float k = 0; k < 10; ++k)
        m.Box(BoxTilted({c.course.Centre(y + k * 2.2f) - 8.6f, y + k * 2.2f, 0.012f}, {3.6f, 0.35f, 0.02f}, {0, 0, 35}),
              c.pal.markings);
    // The rails lie 40 and 41.5 past the start of the hatching. As that start can be as late as y1
    // - 40, a rail may fall past the end of the stretch and is then left out.
    for (float ry : {y + 40.f, y + 41.5f})
        if (ry < y1) c.out.lit.Box({c.course.Centre(ry), ry, 0.02f}, {2 * kEdge, 0.2f, 0.04f}, Hex(0x6a645c));
}

// --- Coastal road ---

void CoastalTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 16, [&](float x, float y) {
        // The noise moves the sand's border by up to 1.5 units either way, so it begins between
        // |x| = 9 and 12. The weight is capped at 0.85 below, leaving some road colour even at the
        // edge.
        const float sand = std::clamp((std::abs(x) - 10.5f) / 3 + (RoadNoise(x, y, 16, 14, 7, 71) - 0.5f), 0.f, 1.f);
        return Mix(Shade(pal.road, 0.94f + 0.12f * Speckle(x, y, 16, 73)), pal.ground, sand * 0.85f);
    });
}
void CoastalDetails(Context& c, float y0, float y1) {
    MeshBuilder& m = PaintLayer(c);
    // This line covers 1.15 to 1.45 in from the edge, and the bicycle lane below covers 1.6 to 4,
    // so the two do not overlap.
    for (float s : {-1.f, 1.f}) EdgeStripe(c, m, s, 1.3f, 0.3f, y0, y1, c.pal.markings);
    Dashes(c, m, 0, 0.25f, y0, y1, 3, 9, c.pal.markings);
    // A painted bicycle lane on one side.
    EdgeStripe(c, c.out.lit, 1, 2.8f, 2.4f, y0, y1, Mix(c.pal.road, Hex(0x3a8a4a), 0.55f), 0.008f);
}

// --- Snow-covered road ---

void SnowTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 16, [&](float x, float y) {
        const float drift = 0.95f + 0.08f * Speckle(x, y, 16, 79);
        Color c = Shade(pal.road, drift);
        // Slushy tracks of the cars before, two per lane.
        for (float track : {-9.5f, -6.f, -1.8f, 1.8f, 6.f, 9.5f}) {
            // The same noise shifts all the tracks, by up to 0.15 either way, so they sway
            // together and keep their spacing.
            const float d = std::abs(x - track - 0.3f * (RoadNoise(x, y, 16, 2, 2, 83) - 0.5f));
            // The slush is strongest in the middle of a track, at a weight of 0.7, and fades to
            // nothing 0.55 away: at 0.275 it is 0.35.
            if (d < 0.55f) c = Mix(c, Mix(pal.markings, Hex(0x6a5a4a), 0.3f), 0.7f * (1 - d / 0.55f));
        }
        const float ice = Edge(RoadNoise(x, y, 16, 6, 3, 89), 0.76f, 1.f, 0.f);
        return Mix(c, Hex(0xb8d0e6), ice * 0.5f);
    });
}
// The ridges cover |x| from 3.55 to 4.45, clear of the texture's tracks at 1.8 and 6, and are
// drawn slightly brighter than the road so they stand out from it.
void SnowDetails(Context& c, float y0, float y1) {
    // Ridges of snow left between the tracks.
    for (float x : {-4.f, 4.f}) Stripe(c, c.out.terrain, x, 0.9f, y0, y1, Shade(c.pal.road, 1.04f), 0.03f);
}

// --- Boardwalk ---

void BoardwalkTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    // Ten planks of 0.8 fit the tile of 8 exactly, so the texture's seam falls in a gap between
    // planks. Changing either number must keep the count whole.
    Paint(rgba, size, 8, [&](float x, float y) {
        // Planks across the road, each its own shade, with dark gaps and a few nail heads.
        const float p = y / 8 * 10;
        const float gap = std::abs(p - std::round(p)) < 0.05f ? 0.45f : 1.f;
        const float plank = Noise(std::floor(p) + 0.5f, 0.5f, 1 << 20, 97);
        // One butt joint per plank, somewhere from x = -10 to 10. The other row and seed keep its
        // place unrelated to the plank's shade.
        const float split = Noise(std::floor(p) + 0.5f, 3.5f, 1 << 20, 101) * 20 - 10;
        const float seam = std::abs(x - split) < 0.05f ? 0.6f : 1.f;
        // Four cells across and 80 along make the noise 0.1 long but very wide, which gives
        // streaks running across the road, the way the planks lie.
        const float grainLine = 0.93f + 0.1f * RoadNoise(x, y, 8, 4, 80, 103);
        return Shade(Mix(pal.road, Hex(0xc8a070), plank * 0.35f), gap * seam * grainLine);
    });
}
void BoardwalkDetails(Context& c, float y0, float y1) {
    for (int k = 0; k < 6; ++k) {
        const float y = c.dice.Range(y0, y1), s = c.dice.Sign();
        c.out.terrain.Ball({c.course.Centre(y) + s * c.dice.Range(9, 12.5f), y, -0.1f},
                           {c.dice.Range(3, 6), c.dice.Range(2, 4), 0.3f}, c.pal.ground, 7);
    }
}

// --- Racing circuit ---

void CircuitTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 20, [&](float x, float y) {
        // The darker racing line lies to one side of the middle, from x = 0.3 to 4.7.
        const float rubber = std::abs(x - 2.5f) < 2.2f ? 0.86f : 1.f;
        return Shade(pal.road, (0.95f + 0.1f * Speckle(x, y, 20, 107)) * rubber);
    });
}
void CircuitDetails(Context& c, float y0, float y1) {
    MeshBuilder& m = PaintLayer(c);
    for (float s : {-1.f, 1.f}) {
        EdgeStripe(c, m, s, 2.6f, 0.35f, y0, y1, c.pal.markings);
        int k = 0;
        for (float y = y0; y < y1 - 0.1f; y += 2, ++k) {
            const float yb = std::min(y1, y + 2);
            // Kerb blocks are 2 long and the last is cut at y1: a stretch of 5 gives 2, 2 and 1.
            // `k` restarts for each side, so the colours on the two sides line up.
            c.out.lit.Box({c.course.Edge(s, y + 1) - s * 1.1f, (y + yb) / 2, 0.05f}, {2.2f, yb - y, 0.1f},
                          k % 2 ? Hex(0xf4f4f4) : c.pal.accent);
        }
    }
    // The start line and grid boxes.
    if (c.dice.Chance(0.34f)) {
        // A fixed place along the stretch, whatever y0 and y1 are; the grid behind it reaches to
        // about 136, so the stretch has to be longer than that to hold it.
        const float y = 60;
        for (int i = 0; i < 26; ++i)
            for (int j = 0; j < 2; ++j)
                if ((i + j) % 2 == 0)
                    m.Box({c.course.Centre(y) - kHalfWidth + 0.5f + static_cast<float>(i), y + static_cast<float>(j),
                           0.012f},
                          {1, 1, 0.02f}, Hex(0xf4f4f4));
        for (float gy = y + 10; gy < y + 80; gy += 16)
            for (float gx : {-4.5f, 4.5f}) {
                // Staggers the rows by 1.5: gy runs 70, 86, 102, 118, 134, whose remainders by 32
                // are 6, 22, 6, 22, 6, so every second row is shifted. The step of 16 and the 32
                // here belong together.
                const float x = gx + (static_cast<int>(gy) % 32 < 16 ? 0.f : 1.5f);
                Stripe(c, m, x, 3.2f, gy, gy + 0.25f, c.pal.markings);
                Stripe(c, m, x - 1.5f, 0.25f, gy, gy + 2, c.pal.markings);
                Stripe(c, m, x + 1.5f, 0.25f, gy, gy + 2, c.pal.markings);
            }
    }
}

// --- Stone paving ---

void StoneTexture(std::vector<unsigned char>& rgba, int size, const Palette& pal) {
    Paint(rgba, size, 7.25f, [&](float x, float y) {
        // Square setts in rows, every other row shifted by half a stone.
        const float sy = y / 7.25f * 8;
        const float row = std::floor(sy);
        // There are 32 stones across and 8 rows in a tile. The even number of rows matters:
        // shifted row 7 is followed by unshifted row 0 of the next tile, so the bond continues
        // over the seam.
        const float sx = (x + kEdge) / (2 * kEdge) * 32 + (static_cast<int>(row) % 2 ? 0.5f : 0.f);
        const float jx = std::abs(sx - std::round(sx)), jy = std::abs(sy - std::round(sy));
        const float mortar = (jx < 0.08f || jy < 0.08f) ? 0.55f : 1.f;
        const float stone = Noise(std::floor(sx) + 0.5f, row + 0.5f, 1 << 20, 109);
        // Moss is decided per stone, not per texel, so a stone is mossy as a whole, mortar
        // included. A seed of its own keeps it independent of the stone's shade.
        const float moss = Noise(std::floor(sx) + 0.5f, row + 0.5f, 1 << 20, 113) > 0.8f ? 0.35f : 0.f;
        const float edge = std::abs(x) > 11.5f ? 0.8f : 1.f;
        const Color c = Shade(pal.road, (0.7f + 0.45f * stone) * mortar * edge);
        return Mix(c, Shade(pal.props, 0.9f), moss);
    });
}
void StoneDetails(Context& c, float y0, float y1) {
    // These studs go straight to the glow layer instead of through PaintLayer, so they shine at
    // night as well.
    for (float y = y0 + 2; y < y1; y += 4)
        c.out.glow.Box({c.course.Centre(y), y, 0.01f}, {0.5f, 0.5f, 0.03f}, c.pal.markings);
    for (float s : {-1.f, 1.f}) EdgeStripe(c, c.out.lit, s, 1.2f, 0.5f, y0, y1, Mix(c.pal.accent, c.pal.road, 0.4f));
}

// The last number of each row is the tile length and must equal the one its texture function
// passes to Paint, which scales y by it; otherwise the pattern comes out stretched or squashed
// along the road. A new surface also needs the array's size raised.
constexpr std::array<SurfaceKind, 13> kSurfaces = {{
    {"Asphalt", AsphaltDetails, AsphaltTexture, 16},
    {"Country", CountryDetails, CountryTexture, 16},
    {"Mountain", MountainDetails, MountainTexture, 20},
    {"Cracked", CrackedDetails, CrackedTexture, 24},
    {"Sunbaked", SunbakedDetails, SunbakedTexture, 20},
    {"Dirt", DirtDetails, DirtTexture, 18},
    {"Deck", DeckDetails, DeckTexture, 16},
    {"Concrete", ConcreteDetails, ConcreteTexture, 14.5f},
    {"Coastal", CoastalDetails, CoastalTexture, 16},
    {"Snow", SnowDetails, SnowTexture, 16},
    {"Boardwalk", BoardwalkDetails, BoardwalkTexture, 8},
    {"Circuit", CircuitDetails, CircuitTexture, 20},
    {"Stone", StoneDetails, StoneTexture, 7.25f},
}};

}  // namespace

// The match is exact, including case. The pointer leads into the constant table, so it stays valid
// for the whole run and the caller does not free it. An unknown name gives null, which callers
// must check for.
const SurfaceKind* FindSurface(std::string_view name) {
    for (const SurfaceKind& k : kSurfaces)
        if (k.name == name) return &k;
    return nullptr;
}
// A view of the same table, in its order, without a copy.
std::span<const SurfaceKind> AllSurfaces() { return kSurfaces; }

}  // namespace vx::props
