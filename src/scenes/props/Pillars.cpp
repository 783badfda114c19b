// Gymkhana pillar columns, one builder per kind: each stands on the ground at the origin, `height` tall.
#include <algorithm>
#include <array>

#include "scenes/props/Props.h"

namespace vx::props {

namespace {

// The 0.72 bands stand 0.02 proud of the 0.7 shaft so the two surfaces never coincide.
void Striped(Context& c, float h) {
    c.out.lit.Column({0, 0, 0}, 0.7f, h, Hex(0xe8e3d6), 12);
    // A band may start just below h - 0.4 and, being 0.6 tall, end up to 0.2 above h. The wider
    // cap, which fills h to h + 0.4, hides that overrun.
    for (float z = 0.6f; z < h - 0.4f; z += 1.4f) c.out.lit.Column({0, 0, z}, 0.72f, 0.6f, c.pal.accent, 12);
    c.out.lit.Column({0, 0, h}, 0.95f, 0.4f, Hex(0xe8e3d6), 12);
}

void Post(Context& c, float h) {
    const Color wood = Mix(c.pal.walls, Hex(0x8a6a48), 0.5f);
    c.out.lit.Box({0, 0, h / 2}, {1.1f, 1.1f, h}, wood);
    c.out.lit.Box({0, 0, h + 0.15f}, {1.4f, 1.4f, 0.3f}, Shade(wood, 0.8f));
    for (float z : {h * 0.3f, h * 0.7f}) c.out.lit.Box({0, 0, z}, {1.14f, 1.14f, 0.3f}, c.pal.accent);
}

void Steel(Context& c, float h) {
    c.out.lit.Box({0, 0, h / 2}, {1.0f, 1.0f, h}, c.pal.walls);
    for (float z = 0.5f; z < h; z += 1.0f) c.out.lit.Box({0, 0, z}, {1.06f, 1.06f, 0.12f}, Shade(c.pal.walls, 0.7f));
    c.out.glow.Box({0, 0, h + 0.2f}, {0.5f, 0.5f, 0.4f}, Hex(0xffd04a));
}

void Stone(Context& c, float h) {
    // Its own fixed seed gives a repeatable stack and leaves c.dice alone, so a pillar does not
    // shift the random sequence other builders draw from.
    Dice d(23);
    // Blocks are not trimmed to h: with h = 4 they start at 0, 1.2, 2.4 and 3.6, so the last one
    // tops out at 4.8.
    for (float z = 0; z < h; z += 1.2f)
        c.out.lit.Box(BoxTilted({0, 0, z + 0.6f}, {1.5f, 1.5f, 1.2f}, {0, 0, d.Range(-15, 15)}),
                      Mix(c.pal.props, Hex(0x8a8580), d.Range(0.3f, 0.7f)));
    c.out.lit.Cone({0, 0, h}, 0.9f, 1.0f, Mix(c.pal.props, Hex(0x8a8580), 0.4f), 6);
}

void Sandstone(Context& c, float h) {
    const Color sand = Mix(c.pal.walls, Hex(0xc89a62), 0.5f);
    c.out.lit.Column({0, 0, 0}, 0.9f, h * 0.55f, sand, 8);
    c.out.lit.Column({0, 0, h * 0.55f}, 0.7f, h * 0.3f, Shade(sand, 1.08f), 8);
    // The ball's height of 1.2 does not scale with h. Its underside at 0.92h - 0.6 stays below the
    // neck's top at 0.85h only while h is under about 8.5.
    c.out.lit.Ball({0, 0, h * 0.92f}, {2.2f, 2.2f, 1.2f}, Shade(sand, 0.92f), 8);
}

void Tombstone(Context& c, float h) {
    const Color stone = Hex(0x6a6a70);
    c.out.lit.Box({0, 0, h * 0.45f}, {1.3f, 0.7f, h * 0.9f}, stone);
    // The cylinder already runs along y, so it needs no turn: its lower half sinks into the slab
    // and its upper half forms the rounded top.
    c.out.lit.Add(UnitCylinder(10), BoxAt({0, 0, h * 0.9f}, {1.3f, 0.7f, 1.3f}), stone);
    // The slab's front face is at y = -0.35, so this 0.02 deep bar lies directly on it, on the
    // side the car approaches from.
    c.out.lit.Box({0, -0.36f, h * 0.75f}, {0.15f, 0.02f, 0.9f}, Hex(0x3a3a3e));
    c.out.lit.Box({0, -0.36f, h * 0.8f}, {0.6f, 0.02f, 0.15f}, Hex(0x3a3a3e));
    c.out.glow.Ball({0, -0.4f, h * 0.3f}, Vec3(0.3f), Hex(0x7aff3a), 5);
}

void Ice(Context& c, float h) {
    c.out.glow.Box(BoxTilted({0, 0, h / 2}, {1.1f, 1.1f, h}, {0, 0, 20}), Hex(0xa8d4f0));
    c.out.lit.Cone({0, 0, h}, 0.8f, 1.4f, Hex(0xe8f4fc), 6);
    c.out.lit.Ball({0, 0, 0.4f}, {2, 2, 0.9f}, Hex(0xf2f6fa), 8);
}

void Tyres(Context& c, float h) {
    for (float z = 0; z < h; z += 0.36f) {
        const int k = static_cast<int>(z / 0.36f);
        // Each tyre is 0.34 tall on a 0.36 step, and the 0.02 slit keeps them readable as separate
        // rings.
        c.out.lit.Column({0, 0, z}, 0.7f, 0.34f, k % 4 == 2 ? c.pal.accent : Hex(0x1c1c1e), 12);
    }
}

void Driftwood(Context& c, float h) {
    const Color wood = Hex(0xb8a488);
    c.out.lit.Column({0, 0, 0}, 0.55f, h, wood, 8);
    for (float z = 1; z < h; z += 1.6f) c.out.lit.Column({0, 0, z}, 0.6f, 0.2f, Hex(0xe6d6a8), 8);
    c.out.lit.Ball({0, 0, h}, Vec3(1.2f), c.pal.accent, 8);
}

void Crystal(Context& c, float h) {
    c.out.lit.Column({0, 0, 0}, 0.9f, 0.8f, Mix(c.pal.walls, Hex(0x6a5f5a), 0.5f), 7);
    // The cone starts 0.2 below the top of the 0.8 high base, which hides its flat underside; its
    // tip reaches h + 0.6.
    c.out.glow.Add(UnitCone(6), Upright({0, 0, 0.6f}, 0.7f, h), Mix(c.pal.accent, Hex(0xffffff), 0.2f));
    c.out.glow.Add(UnitCone(5), BoxTilted({0.5f, 0, 1.3f}, {0.5f, 2.2f, 0.5f}, {90, 0, -20}), c.pal.accent);
}

constexpr std::array<PillarKind, 10> kPillars = {{
    {"Striped", Striped},
    {"Post", Post},
    {"Steel", Steel},
    {"Stone", Stone},
    {"Sandstone", Sandstone},
    {"Tombstone", Tombstone},
    {"Ice", Ice},
    {"Tyres", Tyres},
    {"Driftwood", Driftwood},
    {"Crystal", Crystal},
}};

}  // namespace

// The match is exact and case-sensitive. The pointer refers to a static table, so it stays valid
// for the whole run, but callers must handle null for an unknown name.
const PillarKind* FindPillar(std::string_view name) {
    for (const PillarKind& k : kPillars)
        if (k.name == name) return &k;
    return nullptr;
}
std::span<const PillarKind> AllPillars() { return kPillars; }

}  // namespace vx::props
