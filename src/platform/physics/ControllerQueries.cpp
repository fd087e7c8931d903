// The world's side of the character controller: what blocks it, sweeps of its capsule, and the
// way out of what it overlaps.

#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldBullet.h"

namespace Zerk::Physics {

// A collider blocks when it is alive, solid, registered in this world, on a layer that collides
// with the controller's and not ignored by it. What hangs below the controller in the hierarchy is
// left out, so things it carries do not stop it.
bool World::blocks(const Collider* other, const CharacterController& self) const {
    return other && other != &self && other->alive() && other->object().alive() &&
           other->world_ == this && !other->isTrigger() &&
           !other->transform().isChildOf(self.transform()) &&
           layersCollide(self.object().layer(), other->object().layer()) &&
           !isIgnoring(self, *other);
}

// Finds the first blocking hit of the shape moved from one point to the other, or nothing.
// Bullet's closest fraction shrinks with each accepted hit, so the last one stored in best is the
// nearest.
std::optional<World::SweepContact> World::sweepSolid(const btConvexShape& shape,
                                                     const glm::vec3& from, const glm::vec3& to,
                                                     const CharacterController& self) {
    struct Callback : btCollisionWorld::ConvexResultCallback {
        const World& world;
        const CharacterController& self;
        btVector3 direction;
        SweepContact best;

        Callback(const World& w, const CharacterController& c, const btVector3& d)
            : world(w), self(c), direction(d) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // A body is let through whole, since its parts can be told apart only by the index in
            // the result; addSingleResult then asks blocks about the part that was hit.
            return World::bodyOf(o) || world.blocks(World::colliderOf(o, -1), self);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool worldNormal) override {
            // For a body this index is the child of its compound. For a triangle mesh it is a
            // triangle, which colliderOf ignores because the object has one owner.
            int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = World::colliderOf(r.m_hitCollisionObject, part);
            if (!world.blocks(c, self))
                return m_closestHitFraction;
            btVector3 n = worldNormal ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                            r.m_hitNormalLocal;
            if (n.length2() < 1e-12f)
                return m_closestHitFraction;
            // Both vectors now have length 1, so the dot product below is a cosine: moving along
            // (1, 0, 0) over a floor with normal (0, 1, 0) gives 0 and is skipped, falling onto it
            // gives -1 and counts.
            n.normalize();
            // Contacts the capsule slides along or moves away from do not stop it.
            if (n.dot(direction) > -1e-3f)
                return m_closestHitFraction;
            best = {c, r.m_hitFraction, toGlm(r.m_hitPointLocal), toGlm(n)};
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    };
    glm::vec3 motion = to - from;
    float length = glm::length(motion);
    if (!(length > 1e-6f))
        return std::nullopt;
    Callback callback(*this, self, toBt(motion / length));
    btQuaternion upright = btQuaternion::getIdentity();
    bullet_->world.convexSweepTest(&shape, btTransform(upright, toBt(from)),
                                   btTransform(upright, toBt(to)), callback);
    if (!callback.best.collider)
        return std::nullopt;
    return callback.best;
}

// Returns how far to move the object out of what blocks it, in at most four rounds, each testing
// from the place the last one reached. The object is moved only for the tests and gets its old
// pose back; applying the result is up to the caller.
glm::vec3 World::depenetration(btCollisionObject& object, const CharacterController& self) {
    struct Callback : btCollisionWorld::ContactResultCallback {
        const World& world;
        const CharacterController& self;
        const btCollisionObject* me;
        btVector3 push{0, 0, 0};

        Callback(const World& w, const CharacterController& c, const btCollisionObject* m)
            : world(w), self(c), me(m) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != me && (World::bodyOf(o) || world.blocks(World::colliderOf(o, -1), self));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            if (cp.getDistance() >= 0)
                return 0;
            bool meFirst = w0->getCollisionObject() == me;
            const btCollisionObject* other =
                meFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            if (!world.blocks(World::colliderOf(other, meFirst ? index1 : index0), self))
                return 0;
            // The normal points from the second object to the first.
            btVector3 out = meFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            // The distance is negative here, so a depth of 0.03 in a floor gives a step of 0.03
            // up. A second floor contact 0.02 deep leaves the push at 0.03, not 0.05.
            btVector3 step = out * -cp.getDistance();
            // Keep the deepest push along each axis rather than adding overlapping contacts up.
            for (int i = 0; i < 3; ++i)
                if (std::abs(step[i]) > std::abs(push[i]))
                    push[i] = step[i];
            return 0;
        }
    };
    glm::vec3 total(0.0f);
    btTransform pose = object.getWorldTransform();
    for (int i = 0; i < 4; ++i) {
        Callback callback(*this, self, &object);
        bullet_->world.contactTest(&object, callback);
        if (callback.push.length2() < 1e-10f)
            break;
        total += toGlm(callback.push);
        object.setWorldTransform(btTransform(pose.getRotation(), pose.getOrigin() + toBt(total)));
    }
    object.setWorldTransform(pose);
    return total;
}

// Puts the collider at the given position at once. Storing it as synced with the current change
// count keeps the next sync from taking it for a new move, and the refreshed box lets queries
// before the next step find it there.
void World::placeCollider(Collider& c, const glm::vec3& position) {
    if (!c.object_)
        return;
    c.syncedPosition_ = position;
    c.syncedRotation_ = c.shapeRotation();
    c.syncedChanges_ = c.transform().changeCount();
    c.object_->setWorldTransform(toBt(position, c.syncedRotation_));
    bullet_->world.updateSingleAabb(c.object_.get());
}

} // namespace Zerk::Physics
