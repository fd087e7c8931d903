#pragma once

#include "platform/physics/Collider.h"

#include <glm/vec3.hpp>

namespace Zerk::Physics {

// A kinematic upright capsule moved only by move(). A move slides along what blocks it, climbs
// steps up to stepOffset, does not climb slopes steeper than slopeLimit, and reports which parts
// of the capsule touched something. It collides with the solid colliders of its world outside its
// own object's hierarchy, as the layer matrix allows; triggers see it like any moving collider.
//
// The capsule stands on its object's position plus `center` (turned with the object); scale
// stretches the height by the object's Y scale and the radius by the larger of X and Z. It keeps
// `skinWidth` of air between itself and what it touches.
class CharacterController : public Cloneable<CharacterController, Collider> {
public:
    // Moves by `motion` (world units, gravity not included) and returns where it was touched. A
    // motion that is not finite is refused with a log line and moves nothing; a controller that
    // is disabled or on an inactive object does not move.
    CollisionFlags move(const glm::vec3& motion);

    // Whether the last move touched something below the capsule.
    bool isGrounded() const { return flags_.below(); }
    CollisionFlags collisionFlags() const { return flags_; }
    // The last move's real displacement over the frame time (zero in a frame of zero length).
    const glm::vec3& velocity() const { return velocity_; }

    float height() const { return height_; }
    // Below twice the radius the capsule is a sphere.
    void setHeight(float height);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float slopeLimit() const { return slopeLimit_; }
    // Degrees, clamped to 0..180.
    void setSlopeLimit(float degrees);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float offset);
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float width);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;
    bool joinsBodies() const override { return false; }
    bool movesItself() const override { return true; }
    // The capsule stays upright whatever the object's rotation.
    glm::quat shapeRotation() const override { return glm::quat(1, 0, 0, 0); }

private:
    struct Touch;
    struct Move;
    enum class Sweep { Up, Side, Down };

    // The capsule's radius and whole height after the object's scale.
    float scaledRadius(const glm::vec3& scale) const;
    float scaledHeight(const glm::vec3& scale) const;
    // Moves the capsule centre from `from` by `motion`, sliding as the kind of sweep allows.
    glm::vec3 sweep(Move& move, const glm::vec3& from, const glm::vec3& motion, Sweep kind);
    // The up, side and down sweeps of one move, with or without climbing a step.
    glm::vec3 passes(Move& move, const glm::vec3& start, const glm::vec3& motion, bool step);
    bool walkable(const glm::vec3& normal) const;
    // Whether the ground under a contact is walkable: a stair edge counts by the face on top of it.
    bool walkableGround(const glm::vec3& point, const glm::vec3& normal, const glm::vec3& heading);

    float height_ = 2.0f;
    float radius_ = 0.5f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.02f;

    CollisionFlags flags_;
    glm::vec3 velocity_{0.0f};
};

} // namespace Zerk::Physics
