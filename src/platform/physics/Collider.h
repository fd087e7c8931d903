#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace Zerk::Physics {

class World;

// A collision shape on a scene object, placed at `center` in the object's local space and scaled
// with it. It is part of its scene's world while it is enabled on an active object. Without a
// rigid body above it, it is static until its object first moves, and from then on it follows
// the object. A solid collider below an enabled Rigidbody becomes part of that body; a trigger
// there stays its own collider that moves with the body.
//
// Triggers never block anything; they report enter, stay and exit with every collider they touch
// when at least one of the two moves (two static colliders never report anything).
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    const glm::vec3& center() const { return center_; }
    // Non-finite values are ignored, here and in every size setter of the colliders.
    void setCenter(const glm::vec3& center);

    // The world box around the collider (a zero box at the object while it is in no world).
    Bounds bounds() const;
    // The rigid body this collider moves with, or null.
    Rigidbody* attachedRigidbody() const;
    // The point of the collider nearest to `point`; `point` itself when it is inside. Mesh
    // colliders give their nearest surface point found within the box around them.
    virtual glm::vec3 closestPoint(const glm::vec3& point) const;

    // The world it is registered in, or null while it is disabled.
    World* world() const { return world_; }
    // The world pose of the shape (object pose and centre).
    glm::vec3 shapePosition() const;
    virtual glm::quat shapeRotation() const;

protected:
    Collider();
    // Copies the settings; the copy joins a world when it is enabled.
    Collider(const Collider& other);

    // The Bullet shape for the given world scale of the object.
    virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) = 0;
    // Subclasses call this when a size changes, so that the shape is rebuilt.
    void shapeChanged();
    // Whether it becomes part of a rigid body above it (solid colliders do).
    virtual bool joinsBodies() const { return !trigger_; }
    // Character controllers move themselves and count as moving from the start.
    virtual bool movesItself() const { return false; }

    void onEnable() override;
    void onDisable() override;

    btCollisionObject* collisionObject() const { return object_.get(); }
    btCollisionShape* shape() const { return shape_.get(); }

private:
    void enterWorld();
    void leaveWorld();
    void rebuildShape();
    Rigidbody* bodyAbove() const;

    bool trigger_ = false;
    glm::vec3 center_{0.0f};

    World* world_ = nullptr;
    Rigidbody* body_ = nullptr; // the body whose compound holds this collider's shape
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_; // while standalone
    glm::vec3 shapeScale_{1.0f};
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1, 0, 0, 0};
    int syncedLayer_ = 0;
    // The transform's change count at the last sync; a pose is re-read only once it moves on.
    uint64_t syncedChanges_ = UINT64_MAX;
    bool moving_ = false;

    friend class World;
    friend class Rigidbody;
    friend class CharacterController;
};

} // namespace Zerk::Physics
