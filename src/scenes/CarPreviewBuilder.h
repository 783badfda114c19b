#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/GameObject.h"
#include "menus/CarPreview.h"

namespace vx {

struct LevelSettings;

// The menus' 3D car views: models of the catalogue's cars made from the very templates the races build their cars
// from, and the cameras that draw them into textures for the interface (see CarPreview).
class CarPreviewBuilder {
public:
    // The car as the menus show it: the race's own car template with everything that drives, sounds or collides
    // taken off before it wakes, standing on a turntable plate with a rim of `accent`. Returns the holder; its child
    // named CarPreview::kTurntable turns and carries the plate and the car. Without `shadow` the car casts no blob
    // shadow (for a tilted turntable, which a flat shadow would cut through).
    static GameObject& Model(const LevelSettings& car, Transform* parent, glm::vec4 accent, bool shadow = true);
    // A camera that draws into a texture of its own, switched off until a view takes it.
    static CarPreview::Slot Slot(const std::string& name, float fieldOfView);
    // The light and the plain air the stages are seen in: one key light, soft ambient light, no fog.
    static void BuildLighting();
};

}  // namespace vx
