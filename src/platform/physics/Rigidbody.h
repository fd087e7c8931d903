#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

class btCompoundShape;
class btRigidBody;

namespace Zerk::Physics {

class World;

// Simulates its object: the solid colliders on it and below it (down to the next Rigidbody) are
// its shape, its object's origin is its centre of mass, and after each physics step the object
// takes the body's pose. A kinematic body is moved by its object instead and pushes dynamic ones.
// A dynamic body whose object is moved by code is placed there before the next step.
class Rigidbody : public Cloneable<Rigidbody> {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    // Values of 0 or less (or not finite) are refused with a log line.
    void setMass(float mass);
    // Linear drag: the velocity shrinks by 1 / (1 + drag * dt) each step; angular likewise.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);

    // Forces in world axes (Relative: in the object's axes). Non-finite values are ignored. A
    // kinematic body ignores them all.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `center`, falling off linearly to nothing at `radius` (distance measured to
    // the centre of mass); a radius of 0 or less pushes with the full force at any distance.
    // `upwardsModifier` moves the explosion that far down for the direction, lifting the body.
    void addExplosionForce(float force, const glm::vec3& center, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    // Bodies at rest fall asleep after a while and wake when touched or pushed.
    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // The colliders that make up the body.
    const std::vector<Collider*>& colliders() const { return parts_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void attach(Collider& collider);
    void detach(Collider& collider);
    // Gives the parts back to the world as colliders of their own and leaves it.
    void release();
    void rebuildShape();
    // Mass, inertia, damping and the kinematic flag; the world must re-insert the body after.
    void applyMassAndDamping();
    void applyGravity();
    void setDragField(float& field, float drag);
    // Force or impulse at an offset from the centre of mass (world axes).
    void push(const glm::vec3& force, const glm::vec3& offset, ForceMode mode);

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    glm::vec3 velocity_{0.0f};        // until the body exists
    glm::vec3 angularVelocity_{0.0f}; // until the body exists

    World* world_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> parts_; // index = child of the compound
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1, 0, 0, 0};
    int syncedLayer_ = 0;
    uint64_t syncedChanges_ = UINT64_MAX; // the transform's change count at the last sync
    glm::vec3 preStepVelocity_{0.0f};

    friend class Collider;
    friend class World;
};

} // namespace Zerk::Physics
