#pragma once

// The Bullet objects behind a World; only the physics sources include this.

#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

namespace Zerk::Physics {

// What the pair filter needs to know about one side of a broadphase pair.
struct PairRole {
    bool trigger = false;
    bool moving = false;
    bool dynamic = false;
    int layer = 0;
    const Collider* collider = nullptr; // standalone
    const Rigidbody* body = nullptr;
    const SceneObject* root = nullptr;
};

// Decides which pairs of Bullet objects the broadphase keeps: pairs where something moves and
// where there is a trigger to report or a dynamic body to resolve, allowed by the layer matrix and
// the ignore list, and not within one object hierarchy.
class World::OverlapFilter : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(const World& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    static PairRole role(const btCollisionObject* object);
    bool ignored(const PairRole& a, const PairRole& b) const;

    const World& world;
};

struct World::Bullet {
    explicit Bullet(const World& w) : filter(w) {}

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    OverlapFilter filter;
};

} // namespace Zerk::Physics
