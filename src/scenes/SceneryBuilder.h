#pragma once
namespace vx {

struct MapLook;
struct MapSettings;

// What a race scene sees beyond its road, from the map's look: the camera with the sky's colour, the fog, the sun
// and the ambient light, the still ground that carries the roadside on to the horizon (land, water, or a sea of
// cloud far below) and the distant scenery (skylines, mountains, mesas, domes, smoke, the sun or the moon).
// None of it moves with the road: only the road runs under the car.
class SceneryBuilder {
public:
    static void Build(const MapSettings& map);
    // The distance at which the map's fog has all but hidden the scenery.
    static float FogEnd(const MapLook& look);
};

}  // namespace vx
