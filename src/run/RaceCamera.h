#pragma once
#include <glm/glm.hpp>

namespace vx {

class BoxCollider;
class Camera;
class Transform;

// How the race camera keeps the car in the picture. The camera only slides sideways and keeps its height, depth
// and look down the road, so the road ahead reads the same at every aspect. On a straight road it follows a share
// of the car's way across that the window's aspect needs (none in a wide window, about two thirds in a tall
// portrait one), with a little damping; on a winding road it keeps its third of the car's way. Whatever the follow
// or a wall slide does, a last correction slides it just far enough that the car stays wholly inside the frame.
class RaceCamera {
public:
    // The car's volume as the camera shows it: [x0, y0, x1, y1] in viewport fractions (0..1 inside the frame,
    // (0, 0) at the bottom left), from the eight corners of the car's box.
    static glm::vec4 CarView(const Camera& camera, const Transform& car, const BoxCollider& box);
    // Share of the car's way across that a straight road's camera follows in this camera's aspect.
    static float FollowShare(const Camera& camera, const Transform& car, const BoxCollider& box);
    // One frame of the straight road's damped follow towards the rest position slid by share * carX, then the fit.
    static void Follow(Camera& camera, const Transform& car, const BoxCollider& box, glm::vec3 rest, float dt);
    // Only the fit, moving the camera as little as possible from where it is: back along the road until the car's
    // lowest point clears the bottom margin, then sideways until the car is inside the side margins (centred when
    // it is wider than the room between them). For the wall slides and the winding road's own follow.
    static void Fit(Camera& camera, const Transform& car, const BoxCollider& box);

    // Part of the frame the car keeps clear of each side edge.
    static constexpr float kMargin = 0.06f;
    // Part of the frame the car keeps clear of the bottom edge.
    static constexpr float kBottomMargin = 0.03f;
    // The follow's time constant in seconds.
    static constexpr float kDamping = 0.12f;
    // The farthest the car's centre goes from the road's middle on a straight road.
    static constexpr float kRoadHalfWidth = 12.0f;
};

}  // namespace vx
