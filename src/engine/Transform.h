#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace vx {

class GameObject;

enum class Space { Self, World };

// Placement of an object. The game's coordinates are left-handed with y up and z along the road: forward is +z,
// right is +x, up is +y in an object's own frame. Euler angles are degrees applied z first, then x, then y
// (rotation = Ry * Rx * Rz). The matrix maths is the same as in a right-handed system; only the camera (which maps
// +z to the screen's depth) needs to know about handedness.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner; }

    // Local placement, relative to the parent.
    glm::vec3 localPosition() const { return localPos; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat localRotation() const { return localRot; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localScale() const { return localScl; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const { return ToEuler(localRot); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

    // World placement.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    void Translate(const glm::vec3& d, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);

    glm::vec3 TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1)); }
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    const glm::mat4& localToWorldMatrix() const;

    // Hierarchy.
    Transform* parent() const { return parentT; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return children.size(); }
    Transform& GetChild(std::size_t i) const { return *children[i]; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view name) const;
    // Depth-first search of the whole subtree.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;
    std::size_t GetSiblingIndex() const;
    void SetAsLastSibling();
    // Bumped whenever this transform or a parent moves; lets subsystems skip unchanged objects.
    uint64_t version() const;

    // Euler conversions of the game's convention (degrees, z then x then y), results in [0, 360).
    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();

    GameObject* owner;
    Transform* parentT = nullptr;
    std::vector<Transform*> children;
    glm::vec3 localPos{0};
    glm::quat localRot{1, 0, 0, 0};
    glm::vec3 localScl{1};
    mutable glm::mat4 world{1};
    mutable bool dirty = true;
    mutable uint64_t worldVersion = 0;
};

}  // namespace vx
