#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

namespace vx {

class BlobShadow;
class Camera;
class GameObject;
class Image;
class RectTransform;
class RenderTexture;
class Transform;

// Shows 3D models in interface images. Each view pairs an image with a stage somewhere in the 3D world (a model
// on a turntable). A small pool of cameras, each drawing into its own render texture, serves the views whose images
// are on screen, so a carousel of many cars costs what the two or three views in sight cost. A view without a
// camera has its stage switched off; the turntable of a view in sight turns.
class CarPreview : public Behaviour {
public:
    // The name of the part of a model that turns.
    static constexpr std::string_view kTurntable = "Turntable";

    struct View {
        Image* image = nullptr;          // shows the texture of the camera serving the view
        GameObject* stage = nullptr;     // everything that camera sees of this view
        Transform* turntable = nullptr;  // turns while the view is in sight; may be null
        BlobShadow* shadow = nullptr;    // kept on the ground of its model while it moves; may be null
    };
    struct Slot {
        Camera* camera = nullptr;
        std::shared_ptr<RenderTexture> texture;
        int view = -1;
    };

    std::vector<View> views;
    std::vector<Slot> slots;
    // Where a serving camera sits and looks, relative to its view's stage (Euler degrees).
    glm::vec3 cameraOffset{0, 3, -9};
    glm::vec3 cameraEuler{16, 0, 0};
    // Degrees per second of real time.
    float turnSpeed = 36;
    // Only images inside this rectangle are in sight (a carousel's window); null: the whole screen.
    RectTransform* viewport = nullptr;

    void Awake() override;
    void LateUpdate() override;

    // The view is served by a camera (its image shows the model).
    bool Showing(int view) const { return SlotOf(view) >= 0; }
    int SlotOf(int view) const;
    // Views served right now.
    int showingCount() const;

private:
    bool InSight(const View& v) const;
    void Serve(int view, Slot& slot);
    void Release(Slot& slot);
};

}  // namespace vx
