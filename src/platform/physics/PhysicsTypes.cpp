/*
 * Leads from a ray hit's collider to its object, transform and rigid body; rigidbody gives null
 * when the collider reference yields none.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/Collider.h"

namespace Zerk::Physics {

SceneObject& RayHit::object() const {
    return collider->object();
}

Transform& RayHit::transform() const {
    return collider->transform();
}

Rigidbody* RayHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

} // namespace Zerk::Physics
