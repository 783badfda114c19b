/*
 * Supplies what the prop builders work with: a palette taken from the map's look, the materials
 * their geometry is drawn with, ground heights beside the road, and a table that finds a prop
 * builder by name. The grain and ripple textures are computed from periodic noise, written pixel
 * by pixel, and kept for the whole run. Materials tint nothing themselves, so the colour stored on
 * each vertex decides what is seen.
 */
#include "scenes/props/Props.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace vx::props {

Palette PaletteOf(const MapLook& look) {
    // The values are matched to Palette's fields by position, and all eight are colours, so a
    // swapped pair would still compile.
    Palette p{Rgb(look.road),   Rgb(look.ground),   Rgb(look.walls), Rgb(look.props),
              Rgb(look.accent), Rgb(look.markings), Rgb(look.sky),   Rgb(look.fog)};
    // The weights add up to 1 and favour green, giving a perceived brightness. A sky of (0.2, 0.2,
    // 0.3) scores 0.215 and counts as night.
    p.night = 0.3f * look.sky.r + 0.55f * look.sky.g + 0.15f * look.sky.b < 0.25f;
    return p;
}

namespace {

// A soft grain that keeps large surfaces from reading as flat colour; near white, so vertex colours stay true.
std::shared_ptr<Texture> Grain() {
    constexpr int kSize = 128;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Each period equals the number of noise cells across the texture (128/16 = 8, 128/4 =
            // 32, 128/2 = 64), which makes the edges meet when it repeats. Changing kSize or a
            // divisor means changing the periods. The weights sum to 1, so v stays within 0.8 to
            // 1.
            const float n = 0.55f * Noise(fx / 16, fy / 16, 8, 11) + 0.3f * Noise(fx / 4, fy / 4, 32, 12) +
                            0.15f * Noise(fx / 2, fy / 2, 64, 13);
            const float v = 0.8f + 0.2f * n;
            PutPixel(rgba, kSize, x, y, {v, v, v, 1});
        }
    return Texture::FromPixels(kSize, kSize, std::move(rgba));
}

// Ripples: bright crests on a darker swell, tinted by the vertex colour of the water.
std::shared_ptr<Texture> Ripples() {
    constexpr int kSize = 128;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Dividing y by half as much as x makes the cells twice as long along x, which
            // stretches the waves sideways.
            const float swell = Noise(fx / 16, fy / 8, 8, 16, 21);
            // Only noise above about 0.47 gives a crest; the max also keeps a negative base out of
            // the fractional power. At full noise v reaches about 1.47, which PutPixel clamps to
            // white.
            const float crest = std::pow(std::max(0.f, Noise(fx / 8, fy / 4, 16, 32, 22) * 1.6f - 0.75f), 1.5f);
            const float v = 0.78f + 0.22f * swell + 0.6f * crest;
            PutPixel(rgba, kSize, x, y, {v, v, std::min(1.f, v + 0.04f), 1});
        }
    return Texture::FromPixels(kSize, kSize, std::move(rgba));
}

// Each row gives the name, the spacing between copies, whether the prop spans the road, and its
// builder. Names are matched exactly.
constexpr std::array<PropKind, 52> kProps = {{
    {"Building", 26, false, Building},
    {"Lamp", 30, false, Lamp},
    {"Tree", 30, false, Tree},
    {"Billboard", 115, false, Billboard},
    {"RoadSign", 115, false, RoadSign},
    {"House", 60, false, House},
    {"Bollard", 24, false, Bollard},
    {"Pine", 20, false, Pine},
    {"Rock", 38, false, Rock},
    {"Haystack", 46, false, Haystack},
    {"Windmill", 230, false, Windmill},
    {"Fence", 230, false, Fence},
    {"Tractor", 230, false, Tractor},
    {"Barn", 230, false, Barn},
    {"Cow", 57, false, Cow},
    {"CurveSign", 40, false, CurveSign},
    {"Crane", 115, false, Crane},
    {"Container", 16, false, Container},
    {"BridgeTower", 230, true, BridgeTower},
    {"Buoy", 57, false, Buoy},
    {"Ship", 230, false, Ship},
    {"Cactus", 22, false, Cactus},
    {"Barrel", 45, false, Barrel},
    {"Wreck", 76, false, Wreck},
    {"Tire", 45, false, Tire},
    {"Ruin", 57, false, Ruin},
    {"Tank", 230, false, Tank},
    {"SmokePlume", 115, false, SmokePlume},
    {"Crater", 46, false, Crater},
    {"Palm", 28, false, Palm},
    {"Lifeguard", 230, false, Lifeguard},
    {"BeachFlag", 57, false, BeachFlag},
    {"Umbrella", 26, false, Umbrella},
    {"GumTree", 38, false, GumTree},
    {"SurfShack", 76, false, SurfShack},
    {"Surfboards", 38, false, Surfboards},
    {"SnowPine", 18, false, SnowPine},
    {"Snowbank", 30, false, Snowbank},
    {"Izba", 76, false, Izba},
    {"Snowman", 57, false, Snowman},
    {"Birch", 21, false, Birch},
    {"Grave", 9, false, Grave},
    {"DeadTree", 38, false, DeadTree},
    {"Zombie", 23, false, Zombie},
    {"Grandstand", 115, false, Grandstand},
    {"Spectators", 28, false, Spectators},
    {"Flag", 46, false, Flag},
    {"Banner", 230, true, Banner},
    {"Gantry", 230, true, Gantry},
    {"MarshalPost", 76, false, MarshalPost},
    {"FloatingRock", 57, false, FloatingRock},
    {"Geese", 115, true, Geese},
}};

// Returns the first match as a pointer into the array itself, so the array must outlive the
// result; here it is a static table.
template <class T, std::size_t N>
const T* Find(const std::array<T, N>& all, std::string_view name) {
    for (const T& k : all)
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace

Materials MakeMaterials() {
    // The textures are computed on the first call and shared from then on, while the materials are
    // new on every call, so setting one map's road texture leaves the others alone.
    static const std::shared_ptr<Texture> grain = Grain();
    static const std::shared_ptr<Texture> ripples = Ripples();
    Materials m;
    m.lit = Material::Create(glm::vec4(1));
    m.glow = Material::Create(glm::vec4(1));
    m.glow->unlit = true;
    m.terrain = Material::Create(glm::vec4(1), grain);
    m.water = Material::Create(glm::vec4(1), ripples);
    // The road texture is the map's own (TrackBuilder sets it); white until then.
    m.road = Material::Create(glm::vec4(1));
    return m;
}

float Context::GroundZ(float side, float beyond, float y) const {
    // Any side that is not positive, including 0, reads the right-hand ground. A missing ground or
    // height function counts as level 0.
    const GroundKind* g = side > 0 ? left : right;
    return g && g->height ? g->height(beyond, y) : 0.f;
}

const PropKind* FindProp(std::string_view name) { return Find(kProps, name); }
std::span<const PropKind> AllProps() { return kProps; }

}  // namespace vx::props
