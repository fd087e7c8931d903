/*
 * Keeps a Bullet body and its compound shape in step with a component's settings, from onEnable()
 * until release(). Setters store their value first and pass it on only if a body exists; speeds
 * are read from the live body and saved on release, so they survive being disabled. Colliders come
 * and go through attach() and detach(), which rebuild the compound and with it the inertia. Nearly
 * all physical settings funnel through applyMassAndDamping(), which ends by applying gravity. On
 * teardown the body leaves the world before it is destroyed, and the compound is destroyed after
 * the body that points to it.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

namespace Zerk::Physics {

Rigidbody::Rigidbody() = default;

// Speeds are read through the getters, so copying a moving body takes its current speed rather
// than the last one set. The Bullet body and the attached parts are not copied; the copy gets its
// own in onEnable().
Rigidbody::Rigidbody(const Rigidbody& other)
    : Cloneable(other), mass_(other.mass_), drag_(other.drag_), angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_), kinematic_(other.kinematic_), velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    release();
}

void Rigidbody::setMass(float mass) {
    // The negated comparison also catches NaN. A refused mass leaves the old one in place, and
    // template objects are refused without a warning.
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!object().isTemplateObject())
            log().warning("[Physics] Rigidbody on '{}' refused mass {}", object().name(), mass);
        return;
    }
    mass_ = mass;
    if (body_)
        applyMassAndDamping();
}

void Rigidbody::setDrag(float drag) {
    setDragField(drag_, drag);
}

void Rigidbody::setAngularDrag(float drag) {
    setDragField(angularDrag_, drag);
}

// Shared by both drags: negative values become 0, and non-finite ones leave the field unchanged.
void Rigidbody::setDragField(float& field, float drag) {
    if (!std::isfinite(drag))
        return;
    field = std::max(drag, 0.0f);
    if (body_)
        applyMassAndDamping();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (body_)
        applyGravity();
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic == kinematic_)
        return;
    kinematic_ = kinematic;
    if (!body_)
        return;
    // Mass, flags and activation state all differ between the two modes, so they are set again
    // before the world refilters the body.
    applyMassAndDamping();
    if (world_)
        world_->refilter(*body_);
}

glm::vec3 Rigidbody::velocity() const {
    return body_ ? toGlm(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    if (!finite(velocity))
        return;
    velocity_ = velocity;
    if (body_ && !kinematic_) {
        body_->setLinearVelocity(toBt(velocity));
        // A sleeping body is not simulated, so it has to be woken for the new speed to have an
        // effect.
        body_->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? toGlm(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
    if (!finite(velocity))
        return;
    angularVelocity_ = velocity;
    if (body_ && !kinematic_) {
        body_->setAngularVelocity(toBt(velocity));
        body_->activate(true);
    }
}

// Without a body, or on a kinematic one, the push is dropped and not kept for later. `offset` is a
// world-space lever arm from the body's centre; a zero offset causes no spin.
void Rigidbody::push(const glm::vec3& force, const glm::vec3& offset, ForceMode mode) {
    if (!body_ || kinematic_ || !finite(force) || !finite(offset))
        return;
    btVector3 f = toBt(force), r = toBt(offset);
    switch (mode) {
    case ForceMode::Force:
        body_->applyForce(f, r);
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass, so the modes that ignore mass multiply by it first: an
        // acceleration of 3 on mass 2 is applied as force 6 and comes out as 3 again. Impulses
        // change the speed at once, while forces act over the step.
        body_->applyForce(f * mass_, r);
        break;
    case ForceMode::Impulse:
        body_->applyImpulse(f, r);
        break;
    case ForceMode::VelocityChange:
        body_->applyImpulse(f * mass_, r);
        break;
    }
    body_->activate(true);
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    push(force, {}, mode);
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) {
    push(transform().transformDirection(force), {}, mode);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                                   ForceMode mode) {
    // The transform's position serves as the body's centre, matching rebuildShape(), which places
    // the parts relative to it.
    push(force, position - transform().position(), mode);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!body_ || kinematic_ || !finite(torque))
        return;
    btVector3 t = toBt(torque);
    // The mass-free modes scale by the inertia, as the linear ones scale by the mass.
    btMatrix3x3 inertia = body_->getInvInertiaTensorWorld().inverse();
    switch (mode) {
    case ForceMode::Force:
        body_->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        body_->applyTorque(inertia * t);
        break;
    case ForceMode::Impulse:
        body_->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body_->applyTorqueImpulse(inertia * t);
        break;
    }
    body_->activate(true);
}

void Rigidbody::addRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    addTorque(transform().transformDirection(torque), mode);
}

void Rigidbody::addExplosionForce(float force, const glm::vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !finite(center))
        return;
    glm::vec3 position = transform().position();
    float distance = glm::length(position - center);
    // The strength falls off linearly: at distance 4 with radius 10 the share is 0.6, so a force
    // of 50 pushes with 30. A radius of 0 or less means full strength at any distance.
    float share = 1;
    if (radius > 0) {
        if (distance >= radius)
            return;
        share = 1 - distance / radius;
    }
    // The modifier lowers the centre for the direction only, which tilts the push upwards; the
    // falloff above still uses the real centre. A body right at the lowered centre is pushed
    // straight up.
    glm::vec3 away = position - (center - glm::vec3(0, upwardsModifier, 0));
    float length = glm::length(away);
    glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0, 1, 0);
    push(direction * (force * share), {}, mode);
}

bool Rigidbody::isSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    if (!body_ || kinematic_)
        return;
    // The speeds are cleared so that the body does not resume its old motion when it is woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (body_ && !kinematic_)
        body_->activate(true);
}

void Rigidbody::onEnable() {
    Scene* s = scene();
    if (!s || body_)
        return;
    World& w = World::of(*s);
    // Must be set before applyMassAndDamping(), which takes the time step and the gravity from it.
    world_ = &w;
    compound_ = std::make_unique<btCompoundShape>();
    // There is no motion state, so the pose has to be copied into the body by hand below. The
    // compound is still empty at this point.
    body_ = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass_, nullptr, compound_.get()));
    syncedPosition_ = transform().position();
    syncedRotation_ = transform().rotation();
    syncedChanges_ = transform().changeCount();
    syncedLayer_ = object().layer();
    btTransform pose = toBt(syncedPosition_, syncedRotation_);
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    applyMassAndDamping();
    if (!kinematic_) {
        body_->setLinearVelocity(toBt(velocity_));
        body_->setAngularVelocity(toBt(angularVelocity_));
    }
    w.addBody(*this);
    // The colliders below now belong to this body (or, for triggers, move with it).
    for (Collider* c : object().getComponentsInChildren<Collider>())
        if (c->world_ && c->getComponentInParent<Rigidbody>() == this) {
            // Leaving and entering again lets a collider that is already in the world pick up its
            // new owner. Colliders that are not in a world yet are skipped.
            c->leaveWorld();
            c->enterWorld();
        }
}

void Rigidbody::onDisable() {
    release();
}

void Rigidbody::release() {
    if (!body_)
        return;
    // Read while the body still exists, because the getters fall back to these same fields
    // afterwards.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    if (world_)
        world_->removeBody(*this);
    // The list is moved out so that colliders entering the world again below cannot change it
    // during the loop. The links are cut by hand because detach() would rebuild the compound for
    // each part.
    std::vector<Collider*> parts = std::move(parts_);
    parts_.clear();
    for (Collider* c : parts) {
        c->body_ = nullptr;
        c->world_ = nullptr;
        c->shape_.reset();
    }
    body_.reset();
    compound_.reset();
    world_ = nullptr;
    // Runs after body_ is gone, so no collider can rejoin the body being torn down. Dead or
    // inactive colliders stay out.
    for (Collider* c : parts)
        if (c->alive() && c->object().alive() && c->isActiveAndEnabled())
            c->enterWorld();
}

void Rigidbody::attach(Collider& collider) {
    parts_.push_back(&collider);
    collider.body_ = this;
    rebuildShape();
}

void Rigidbody::detach(Collider& collider) {
    std::erase(parts_, &collider);
    collider.body_ = nullptr;
    if (world_)
        world_->dropPairsOf(collider);
    rebuildShape();
}

void Rigidbody::rebuildShape() {
    if (!body_)
        return;
    // Children are added in the order of parts_, so child i of the compound is parts_[i].
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts_.size()));
    // Turns world poses into poses relative to the body: with the body at x = 5 and a collider at
    // x = 7, both unrotated, the child sits at x = 2.
    btTransform inverse = toBt(transform().position(), transform().rotation()).inverse();
    for (Collider* c : parts_)
        compound->addChildShape(inverse * toBt(c->shapePosition(), c->shapeRotation()),
                                c->shape_.get());
    // The old compound is held until the function ends, so the body never points to a destroyed
    // shape during the swap.
    std::unique_ptr<btCompoundShape> old = std::move(compound_);
    compound_ = std::move(compound);
    body_->setCollisionShape(compound_.get());
    applyMassAndDamping();
    if (world_)
        world_->refilter(*body_);
}

void Rigidbody::applyMassAndDamping() {
    btVector3 inertia(0, 0, 0);
    // An empty compound has no extent to derive inertia from, so it stays zero.
    if (!kinematic_ && compound_->getNumChildShapes() > 0)
        compound_->calculateLocalInertia(mass_, inertia);
    body_->setMassProps(kinematic_ ? 0 : mass_, inertia);
    body_->updateInertiaTensor();
    // Read after setMassProps(), which marks a body of mass 0 as static. That mark has to be
    // cleared for a kinematic body.
    int flags = body_->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic_) {
        body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(DISABLE_DEACTIVATION);
    } else {
        body_->setCollisionFlags(flags);
        // Forced, because setActivationState() cannot bring a body out of the DISABLE_DEACTIVATION
        // state that kinematic mode sets.
        body_->forceActivationState(ACTIVE_TAG);
        body_->activate(true);
    }
    // Drag as a per-step factor 1 / (1 + drag * dt), in the form Bullet applies damping.
    float dt = static_cast<float>(world_ ? world_->runtime().time().fixedDelta() : 1.0 / 50.0);
    auto damping = [dt](float drag) {
        // Bullet multiplies the speed by (1 - damping)^dt each step, so the exponent -1 / dt
        // cancels out. With drag 1 and dt 0.02, damping is 1 - 1.02^-50, about 0.63, and each step
        // scales the speed by 1 / 1.02.
        return 1 - std::pow(1 + drag * dt, -1 / dt);
    };
    body_->setDamping(damping(drag_), damping(angularDrag_));
    applyGravity();
}

void Rigidbody::applyGravity() {
    if (!body_)
        return;
    // Without this flag Bullet would overwrite the body's gravity with the world's when the body
    // is added, even with gravity switched off.
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    glm::vec3 g = useGravity_ && world_ ? world_->gravity() : glm::vec3(0.0f);
    body_->setGravity(toBt(g));
}

} // namespace Zerk::Physics
