#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "menus/CarPreview.h"

namespace vx {

class Image;
struct CarGroups;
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
    // The colour of car i's rarity (the rim of its plate, the band of its garage entry).
    static glm::vec4 RarityColor(int car, const CarGroups& groups);
    // A camera that draws into a texture of its own, switched off until a view takes it.
    static CarPreview::Slot Slot(const std::string& name, float fieldOfView);
    // One car at a time in one image, as the garage shows it: a stage of its own at `stagePosition`, a camera that
    // draws it while the image is in sight, and the returned call that puts catalogue car i on the stage (its model
    // is made when the car changes; an index outside the catalogue leaves the stage empty). The components live
    // on `owner`.
    static std::function<void(int car)> SingleCar(GameObject& owner, Image& image, std::vector<LevelSettings> cars,
                                                  glm::vec3 stagePosition, std::function<glm::vec4(int car)> accent);
    // The light and the plain air the stages are seen in: one key light, soft ambient light, no fog.
    static void BuildLighting();
};

}  // namespace vx
