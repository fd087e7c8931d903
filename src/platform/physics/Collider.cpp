/*
 * Gives a scene object a Bullet shape and keeps it registered in the scene's physics world while
 * it is enabled. enterWorld builds the shape and either hands it to a rigid body above or wraps it
 * in a collision object of its own; leaveWorld undoes both. A change of size, centre or scale goes
 * through rebuildShape, which swaps the shape without leaving the world. The synced fields
 * remember the pose, layer and change count last given to Bullet, so the world can tell whether
 * the transform has moved since.
 */
#include "platform/physics/Collider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

namespace Zerk::Physics {

Collider::Collider() = default;

Collider::Collider(const Collider& other)
    : Component(other), trigger_(other.trigger_), center_(other.center_) {}

Collider::~Collider() {
    leaveWorld();
}

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_)
        return;
    // Set before re-entering: enterWorld reads the flag, through joinsBodies and for the
    // no-contact-response bit.
    trigger_ = trigger;
    // Its role changes (a trigger moves alone, a solid joins its body): register it anew.
    if (world_) {
        leaveWorld();
        enterWorld();
    }
}

void Collider::setCenter(const glm::vec3& center) {
    if (!finite(center) || center == center_)
        return;
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_)
        rebuildShape();
}

glm::vec3 Collider::shapePosition() const {
    return transform().transformPoint(center_);
}

glm::quat Collider::shapeRotation() const {
    return transform().rotation();
}

// A body that is disabled or has no Bullet body yet does not count, so the collider then stands
// alone.
Rigidbody* Collider::bodyAbove() const {
    Rigidbody* b = getComponentInParent<Rigidbody>();
    return b && b->isActiveAndEnabled() && b->body_ ? b : nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
    return body_ ? body_ : bodyAbove();
}

Bounds Collider::bounds() const {
    glm::vec3 p = shapePosition();
    if (!shape_)
        return {p, p};
    btVector3 lo, hi;
    shape_->getAabb(toBt(p, shapeRotation()), lo, hi);
    return {toGlm(lo), toGlm(hi)};
}

glm::vec3 Collider::closestPoint(const glm::vec3& point) const {
    if (!shape_ || !shape_->isConvex())
        return point;
    // A sphere of radius 0 stands for the point, so GJK between it and the shape yields the
    // nearest surface point. A distance of 0 or less means the point touches the shape or lies
    // inside, and it comes back unchanged.
    btSphereShape probe(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&probe, static_cast<const btConvexShape*>(shape_.get()), &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), toBt(point));
    input.m_transformB = toBt(shapePosition(), shapeRotation());
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    if (!out.m_hasResult || out.m_distance <= 0)
        return point;
    return toGlm(out.m_pointInWorld);
}

void Collider::onEnable() {
    enterWorld();
}

void Collider::onDisable() {
    leaveWorld();
}

void Collider::enterWorld() {
    Scene* s = scene();
    if (!s || world_)
        return;
    World& w = World::of(*s);
    shapeScale_ = transform().lossyScale();
    shape_ = makeShape(shapeScale_);
    if (Rigidbody* b = joinsBodies() ? bodyAbove() : nullptr) {
        world_ = &w;
        b->attach(*this);
        return;
    }
    object_ = std::make_unique<btCollisionObject>();
    object_->setCollisionShape(shape_.get());
    // Decided before addCollider, because the pair filter reads moving_ and rejects two objects
    // that both stand still.
    moving_ = movesItself() || bodyAbove() != nullptr;
    int flags =
        moving_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger_)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object_->setCollisionFlags(flags);
    object_->setActivationState(moving_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    syncedPosition_ = shapePosition();
    syncedRotation_ = shapeRotation();
    syncedChanges_ = transform().changeCount();
    syncedLayer_ = object().layer();
    object_->setWorldTransform(toBt(syncedPosition_, syncedRotation_));
    world_ = &w;
    w.addCollider(*this);
}

void Collider::leaveWorld() {
    // With both pointers null a second call changes nothing in a world. The world must let go
    // before object_ is freed, and object_ goes before the shape it points to.
    if (body_)
        body_->detach(*this);
    else if (world_)
        world_->removeCollider(*this);
    body_ = nullptr;
    world_ = nullptr;
    object_.reset();
    shape_.reset();
}

// A new shape in the same place in the world, keeping the pairs it is part of.
void Collider::rebuildShape() {
    shapeScale_ = transform().lossyScale();
    // Bullet still points at the old shape until the swap below, so it lives to the end of this
    // function.
    std::unique_ptr<btCollisionShape> old = std::move(shape_);
    shape_ = makeShape(shapeScale_);
    if (body_) {
        body_->rebuildShape();
        return;
    }
    if (!world_ || !object_)
        return;
    syncedPosition_ = shapePosition();
    syncedRotation_ = shapeRotation();
    syncedChanges_ = transform().changeCount();
    world_->replaceShape(*object_, *shape_, toBt(syncedPosition_, syncedRotation_));
}

} // namespace Zerk::Physics
