#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/Behaviour.h"

namespace vx {

class Canvas;
class RectTransform;

// Lays a screen out for the window it is in: in a tall window (a phone held upright) on the 1080 x 1920 reference
// with its big groups one above the other; in a wide one (landscape) on a wide reference with the groups side by
// side. A screen with no entries keeps the tall reference in a wide window too (the canvas fit then matches the
// window's height). Checked every frame, so turning or resizing the window lays the screen out again.
class OrientationLayout : public Behaviour {
public:
    struct Placement {
        glm::vec2 anchor{0.5f};
        glm::vec2 position{0};
        glm::vec2 pivot{0.5f};
    };
    struct Entry {
        RectTransform* rect = nullptr;
        Placement tall;
        Placement wide;
    };

    Canvas* canvas = nullptr;
    glm::vec2 tallReference{1080, 1920};
    glm::vec2 wideReference{2200, 1100};
    // Window width over height from which the wide layout applies.
    float wideAspect = 1.25f;
    std::vector<Entry> entries;

    void Awake() override { Apply(); }
    void LateUpdate() override { Apply(); }
    bool wide() const { return isWide; }
    void Apply(bool force = false);

private:
    bool isWide = false;
    bool applied = false;
};

}  // namespace vx
