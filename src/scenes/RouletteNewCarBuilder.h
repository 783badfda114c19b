#pragma once

namespace vx {

class Scene;

// The new-car reveal scene ("RouletteNewCar") on the 1080 x 1920 canvas: the top bar (back to the roulette), the won
// car on its turntable in a 3D view of its own, the "new" badge, the car's name and rarity, and the race-now key.
class RouletteNewCarBuilder {
public:
    static void Build(Scene& scene);
};

}  // namespace vx
