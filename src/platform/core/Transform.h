#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>

namespace Zerk {

class SceneObject;

// The pose of a scene object and its place in the hierarchy. Axes: +X right, +Y up, +Z forward.
// Euler angles are degrees: pitch about X, yaw about Y, roll about Z, applied roll, then pitch,
// then yaw; read back in [0, 360). World values are derived from the parents on every read.
class Transform {
public:
    explicit Transform(SceneObject& object) : object_(&object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *object_; }

    // Local pose (relative to the parent).
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        ++changes_;
    }
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        ++changes_;
    }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World pose.
    glm::vec3 position() const;
    glm::quat rotation() const;
    // World scale, ignoring the shear that rotated non-uniform parents would add.
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    // Turns the object so that forward() is `direction` (and up() as close to `up` as it can be).
    void setForward(const glm::vec3& direction, const glm::vec3& up = {0, 1, 0});
    // Turns forward() towards a world point; nothing happens when the point is the position.
    void lookAt(const glm::vec3& point, const glm::vec3& up = {0, 1, 0});
    void lookAt(const Transform& target, const glm::vec3& up = {0, 1, 0});
    // Moves by an offset in world space, or in local axes when `local`.
    void translate(const glm::vec3& offset, bool local = false);
    // Rotates by Euler angles in local axes, or in world axes when not `local`.
    void rotate(const glm::vec3& degrees, bool local = true);

    // Local space to world space: points (scale, rotation and position), directions (rotation
    // only) and vectors (scale and rotation); and back.
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 transformVector(const glm::vec3& v) const;
    glm::vec3 inverseTransformVector(const glm::vec3& v) const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;

    // Hierarchy.
    Transform* parent() const;
    // Re-parents; with `keepWorld` the world pose stays, otherwise the local one does. A null
    // parent makes the object a root of its scene. Moving under a parent of another scene moves the
    // object (with its children) to that scene. Parenting under itself or a descendant throws
    // Error.
    void setParent(Transform* parent, bool keepWorld = true);
    Transform& root() const;
    // True for the object itself and for descendants of `ancestor`.
    bool isChildOf(const Transform& ancestor) const;
    size_t childCount() const;
    // The i-th child in sibling order; throws Error when out of range.
    Transform& child(size_t index) const;
    // A descendant by name, or a path of names separated by '/'; null when absent.
    Transform* find(std::string_view path) const;

    // Position among the siblings (the scene's roots for a root object).
    size_t siblingIndex() const;
    // Clamped to the sibling range.
    void setSiblingIndex(size_t index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

    // Grows whenever the world pose may have changed: a pose setter or a re-parent of this object
    // or of any ancestor (setting a value equal to the old one counts too). It never shrinks, so
    // work derived from the pose can be skipped while the count stays what it was. Walks the
    // parent chain, far cheaper than reading the world pose.
    uint64_t changeCount() const;

private:
    glm::vec3 divideByScale(const glm::vec3& v) const;

    SceneObject* object_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // Pose changes of this object itself; changeCount() adds those of the ancestors.
    uint64_t changes_ = 0;

    friend class Runtime;
    friend class SceneObject;
};

} // namespace Zerk
