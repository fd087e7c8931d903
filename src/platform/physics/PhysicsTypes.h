#pragma once

#include "platform/core/Ref.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace Zerk {
class SceneObject;
class Transform;
} // namespace Zerk

namespace Zerk::Physics {

class CharacterController;
class Collider;
class Rigidbody;

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

// How a query treats trigger colliders. Default follows the world's queriesHitTriggers setting,
// which is on: hit zones are triggers and every shot must find them.
enum class TriggerMode { Default, Collide, Ignore };

// One collider found by a ray or a sweep. `normal` faces the caster; `distance` runs along the
// query's direction from its origin.
struct RayHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
    Ref<Collider> collider;

    // The collider's object; throws MissingReference once it is destroyed.
    SceneObject& object() const;
    Transform& transform() const;
    // The rigid body the collider belongs to, or null.
    Rigidbody* rigidbody() const;
};

// How ForceMode values act: Force and Acceleration are spread over the next physics step, Impulse
// and VelocityChange change the velocity at once; Acceleration and VelocityChange ignore the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct ContactPoint {
    glm::vec3 point{0.0f};
    // From the other collider towards the receiving one.
    glm::vec3 normal{0.0f};
    float separation = 0;
};

// What a receiver learns about a collision with `collider`.
struct Collision {
    Ref<Collider> collider;
    // The other side's body, empty for a collider without one.
    Ref<Rigidbody> rigidbody;
    // Velocity of the receiver's side relative to the other, as it was before the step resolved
    // the contact.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};

// Which parts of the controller's capsule touched something during its last move.
struct CollisionFlags {
    enum Bits : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
    uint8_t bits = None;

    bool sides() const { return bits & Sides; }
    bool above() const { return bits & Above; }
    bool below() const { return bits & Below; }
    bool none() const { return bits == None; }
};

// One collider the character controller touched while it moved.
struct ControllerHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    // The direction and length of the move that touched it.
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0;
};

// Components that want the physics callbacks of their object implement this next to Component.
// Triggers and collisions are reported once per physics step, after the simulation; controller
// hits at the end of the move that made them. A collider that is destroyed or disabled while
// touching reports no exit.
class PhysicsListener {
public:
    virtual ~PhysicsListener() = default;

    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionStay(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onControllerColliderHit(const ControllerHit& /*hit*/) {}
};

} // namespace Zerk::Physics
