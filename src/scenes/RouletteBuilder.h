#pragma once

namespace vx {

class Scene;

// The car roulette scene ("Roulette") on the 1080 x 1920 canvas: the top bar, the gift hint of the first spin, the
// wheel (a masked window over a vertical strip of rarity labels, two loops of common, rare and epic, 189 apart, under
// a fixed marker), the spin key with its price, the all-won note and the loading cover.
class RouletteBuilder {
public:
    static void Build(Scene& scene);
    // The labels of the wheel from the top of the strip: epic, rare, common, twice, so that a wheel at 189 shows
    // rare under the marker, at 378 common and at 567 epic.
    static constexpr int kLabelCount = 6;
    static constexpr float kLabelSpacing = 189;
};

}  // namespace vx
