#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"

namespace vx {

class Mesh;
class MeshRenderer;
class Transform;

// Keeps a track piece's art right whatever the spawner does with the piece. Its parts are authored upright in the
// track container's frame; when a map's rules turn the piece (obstacles are stood up or spun about one axis or
// another, a rally segment is turned about), the parts are turned back to stand upright in the container, keeping
// the piece's heading. A road segment also changes its roadside between a few looks by where it is placed, so the
// same copy looks different each time it comes round.
class TrackDressing : public Behaviour {
public:
    struct Part {
        Transform* transform = nullptr;
        // The part's placement in a piece that is not turned.
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };
    std::vector<Part> parts;

    // Looks, each a mesh per renderer (null: that renderer shows nothing in that look).
    std::vector<MeshRenderer*> renderers;
    std::vector<std::vector<std::shared_ptr<Mesh>>> looks;
    // Along-track distance over which the look changes (the ring's spacing).
    float lookLength = 230;

    // Records each part's current placement as its unturned one.
    void AddPart(Transform& part);
    // Applies the look and the upright turn for the piece's placement now.
    void Apply();
    int currentLook() const { return look; }

    void LateUpdate() override;

    // The turn that takes an unturned piece's parts to stand upright in the container, given the piece's own local
    // rotation: the heading of the piece's x axis kept, its up made the container's up.
    static glm::quat UprightTurn(const glm::quat& pieceRotation);

private:
    glm::quat lastRotation{0, 0, 0, 0};
    float lastAlong = -1e30f;
    int look = -1;
};

}  // namespace vx
