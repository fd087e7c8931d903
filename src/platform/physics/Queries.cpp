// The queries of World: rays, sweeps and overlaps over Bullet's broadphase, with the rules the
// game relies on (triggers by default, nothing from inside, one hit per collider, nearest first).

#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldBullet.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace Zerk::Physics {

namespace {

// A ray or sweep, reduced to a unit direction and a usable length.
struct Line {
    // All fields stay zero and `valid` stays false when the input is refused, so callers must
    // check `valid` before they use the rest.
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f};
    float length = 0;
    bool valid = false;
};

// Refused input gives an invalid line rather than an error, and the queries turn that into an
// empty result. The distance ends up in (0, kMaxQueryDistance]: infinity is cut down to the
// maximum, while zero and negative values clamp to 0 and make the line invalid.
Line makeLine(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
    Line l;
    float n = glm::length(direction);
    // Written as !(n > ...) so that a NaN length fails as well as a zero one. A NaN distance needs
    // its own test because std::clamp would let it through.
    if (!finite(origin) || !finite(direction) || !(n > 1e-12f) || std::isnan(maxDistance))
        return l;
    l.origin = origin;
    l.direction = direction / n;
    l.length = std::clamp(maxDistance, 0.0f, World::kMaxQueryDistance);
    l.valid = l.length > 0;
    return l;
}

// The hits of one query, kept to the nearest per collider.
struct HitList {
    // In the order of discovery until sort() is called, with at most one entry per collider when
    // filled through offer().
    std::vector<RayHit> hits;

    // Bullet can report one collider many times, for instance once per triangle of a mesh. A
    // nearer hit replaces the whole entry so that point, normal and distance stay together; at
    // equal distances the first one reported stays. The search is linear in the number of
    // colliders hit so far.
    void offer(Collider& c, float distance, const glm::vec3& point, const glm::vec3& normal) {
        for (RayHit& h : hits) {
            if (h.collider.get() == &c) {
                if (distance < h.distance)
                    h = RayHit{point, normal, distance, Ref<Collider>(c)};
                return;
            }
        }
        hits.push_back(RayHit{point, normal, distance, Ref<Collider>(c)});
    }

    void sort() {
        // Stable, so that hits at equal distance keep the order in which they were offered.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    }
};

// A vector too short to have a direction becomes zero instead of being divided into NaN.
glm::vec3 unit(const btVector3& v) {
    float n = v.length();
    return n > 1e-12f ? toGlm(v) / n : glm::vec3(0.0f);
}

// For a compound shape, Bullet puts the child's index into m_triangleIndex when the child has no
// shape info of its own, which is how a hit on a body leads back to one of its parts. -1 means
// that no part was named.
int partOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// Where the segment from + (to - from) * t, t in [0, 1], enters a box centred at the origin of
// `pose`: the slab test, exact where Bullet's general convex cast rounds the corners by the
// margin. A segment starting inside enters nothing.
bool enterBox(const btVector3& from, const btVector3& to, const btTransform& pose,
              const btVector3& half, btScalar& fraction, btVector3& normal) {
    // The segment is moved into the box's local frame, where the faces line up with the axes.
    // Rotation and translation keep proportions along the segment, so a fraction found here holds
    // in world space too.
    btTransform inverse = pose.inverse();
    btVector3 o = inverse * from;
    btVector3 d = inverse * to - o;
    // `enter` is the latest entry into a slab and `leave` the earliest exit, both as fractions of
    // the segment. With half extent 1 on x and a segment along x from -3 to 5, d is 8, so the slab
    // is entered at 2 / 8 = 0.25 and left at 4 / 8 = 0.5.
    btScalar enter = -1, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this slab would divide by almost zero. It either lies outside the
        // slab and misses the box, or lies within it and leaves the other axes to decide.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > half[i])
                return false;
            continue;
        }
        btScalar t1 = (-half[i] - o[i]) / d[i];
        btScalar t2 = (half[i] - o[i]) / d[i];
        if (t1 > t2)
            std::swap(t1, t2);
        // The slab entered last is the face that the segment really crosses, so its axis gives the
        // normal.
        if (t1 > enter) {
            enter = t1;
            axis = i;
        }
        leave = std::min(leave, t2);
        // One slab is left before another is entered, so the segment passes by the box.
        if (enter > leave)
            return false;
    }
    // From a start inside, every entry lies behind the start: `enter` is then negative, or `axis`
    // was never set because the entries lie at or before -1. Both cases are refused here.
    if (axis < 0 || enter < 0 || enter > 1)
        return false;
    btVector3 n(0, 0, 0);
    // The normal points against the movement: going towards +x, the segment enters through the -x
    // face.
    n[axis] = d[axis] > 0 ? -1 : 1;
    fraction = enter;
    normal = pose.getBasis() * n;
    return true;
}

// Walks the broadphase along a ray: boxes of their own get the exact slab test, everything else
// (spheres, capsules, meshes, bodies) Bullet's test for its shape.
class RayWalk : public btBroadphaseRayCallback {
public:
    // Fills in the base class fields that the broadphase uses to test the ray against bounding
    // boxes. The two points must differ, because normalized() divides by their distance.
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : from_(from), to_(to), result_(result) {
        btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis without movement gets a huge number in place of an infinite inverse. The
            // sign tells the box test which of the two bounds on that axis comes first along the
            // ray.
            m_rayDirectionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The ray's length, measured along the unit direction, which bounds the walk at `to`.
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at fraction 0, so there is no point in testing more
        // objects.
        if (result_.m_closestHitFraction == 0)
            return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(object->getBroadphaseHandle()))
            return true;
        const btCollisionShape* shape = object->getCollisionShape();
        // This matches only an object whose own shape is a box. A box within a body sits inside a
        // compound shape and goes to Bullet's test below.
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            auto* box = static_cast<const btBoxShape*>(shape);
            btScalar fraction;
            btVector3 normal;
            // The extents with margin are the full size of the box, since Bullet stores them with
            // the margin taken off. The comparison with the closest fraction is strict and that
            // fraction starts at 1, so a box touched exactly at the end of the ray is not
            // reported.
            if (enterBox(from_, to_, object->getWorldTransform(), box->getHalfExtentsWithMargin(),
                         fraction, normal) &&
                fraction < result_.m_closestHitFraction) {
                btCollisionWorld::LocalRayResult r(object, nullptr, normal, fraction);
                // enterBox() has already turned the normal into world space, hence the true.
                result_.addSingleResult(r, true);
            }
            return true;
        }
        // A ray has no orientation, so both transforms carry just a position.
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_),
                                        btTransform(btQuaternion::getIdentity(), to_), object,
                                        shape, object->getWorldTransform(), result_);
        return true;
    }

private:
    btVector3 from_, to_;
    btCollisionWorld::RayResultCallback& result_;
};

} // namespace

// Admits broadphase proxies for a query: a standalone collider by its own tests, a body because
// any of its parts may pass (the parts are tested one by one as they are hit).
struct World::QueryFilter {
    // The filter copies neither the world nor the excluded list. Both must outlive it, which holds
    // for the queries here because filter and list live on the same stack frame.
    const World& world;
    LayerMask mask;
    TriggerMode triggers;
    const std::vector<Collider*>* excluded = nullptr;

    // This is the coarse pass. Letting a body through is no verdict on its parts, so result
    // callbacks must call the other overload on the collider that was actually hit.
    bool admits(const btBroadphaseProxy* proxy) const {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (World::bodyOf(o))
            return true;
        Collider* c = World::colliderOf(o, -1);
        return c && world.accepts(*c, mask, triggers) && !isExcluded(c);
    }
    // The final test for a single hit. The null check covers an object or part index that leads to
    // no collider.
    bool admits(Collider* c) const {
        return c && world.accepts(*c, mask, triggers) && !isExcluded(c);
    }
    bool isExcluded(const Collider* c) const {
        return excluded && std::find(excluded->begin(), excluded->end(), c) != excluded->end();
    }
};

// The query has already trimmed its result to the nearest hit, so the front is the answer.
std::optional<RayHit> World::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance, LayerMask mask, TriggerMode triggers) {
    std::vector<RayHit> hits = rayQuery(origin, direction, maxDistance, mask, triggers, false);
    if (hits.empty())
        return std::nullopt;
    return hits.front();
}

std::vector<RayHit> World::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance, LayerMask mask, TriggerMode triggers) {
    return rayQuery(origin, direction, maxDistance, mask, triggers, true);
}

std::optional<RayHit> World::linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask,
                                      TriggerMode triggers) {
    // The direction need not be unit length, since makeLine() normalises it. Two equal points give
    // a zero direction and therefore no hit.
    return raycast(from, to - from, glm::length(to - from), mask, triggers);
}

std::vector<RayHit> World::rayQuery(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance, LayerMask mask, TriggerMode triggers,
                                    bool all) {
    // Checked before the sync, so a refused query costs next to nothing.
    Line line = makeLine(origin, direction, maxDistance);
    if (!line.valid)
        return {};
    syncIfStale();

    // Collects what Bullet reports for this ray. It refers to `line` on the stack, so it must not
    // outlive this call.
    struct Callback : btCollisionWorld::RayResultCallback {
        QueryFilter filter;
        const Line& line;
        bool all;
        HitList found;

        Callback(QueryFilter f, const Line& l, bool a) : filter(f), line(l), all(a) {
            // Shots pass through the backs of triangles.
            m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                      btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.admits(proxy);
        }
        // The returned value is the fraction beyond which Bullet may drop further hits. A search
        // for the nearest hit shrinks it with each accepted hit, while a search for all leaves it
        // at 1 so that farther objects are still reported. A refused hit must leave it alone too,
        // or an ignored trigger would hide the wall behind it.
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool worldNormal) override {
            Collider* c = World::colliderOf(r.m_collisionObject, partOf(r.m_localShapeInfo));
            // Fractions are relative to the clamped length: 0.25 on a line of length 40 is a
            // distance of 10.
            float distance = r.m_hitFraction * line.length;
            // What the ray starts inside or on is not a hit.
            if (!filter.admits(c) || distance <= World::kSurfaceTolerance)
                return m_closestHitFraction;
            // Depending on the shape tested, the normal arrives in world space or in the object's
            // own space. Just the rotation is applied, as a normal has no position.
            btVector3 n = worldNormal ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() *
                                            r.m_hitNormalLocal;
            found.offer(*c, distance, line.origin + line.direction * distance, unit(n));
            if (all)
                return m_closestHitFraction;
            // RayWalk::process() reads this field as well, to skip boxes farther away than the
            // best hit so far.
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            return r.m_hitFraction;
        }
    } callback(QueryFilter{*this, mask, triggers}, line, all);

    glm::vec3 end = line.origin + line.direction * line.length;
    RayWalk walk(toBt(line.origin), toBt(end), callback);
    bullet_->broadphase.rayTest(toBt(line.origin), toBt(end), walk);
    // The broadphase does not promise to visit objects by distance. Even a nearest-only search can
    // gather several colliders, say one at 8 and then one at 3, so the list is sorted first and
    // cut to one entry afterwards.
    callback.found.sort();
    if (!all && callback.found.hits.size() > 1)
        callback.found.hits.resize(1);
    // `found` is a member of the callback, so without the move the whole vector would be copied.
    return std::move(callback.found.hits);
}

// Sweeps.

std::optional<RayHit> World::sphereCast(const glm::vec3& origin, float radius,
                                        const glm::vec3& direction, float maxDistance,
                                        LayerMask mask, TriggerMode triggers) {
    auto hits = sphereQuery(origin, radius, direction, maxDistance, mask, triggers, false);
    return hits.empty() ? std::nullopt : std::optional<RayHit>(hits.front());
}

std::vector<RayHit> World::sphereCastAll(const glm::vec3& origin, float radius,
                                         const glm::vec3& direction, float maxDistance,
                                         LayerMask mask, TriggerMode triggers) {
    return sphereQuery(origin, radius, direction, maxDistance, mask, triggers, true);
}

// A sphere too small to sweep is a ray.
std::vector<RayHit> World::sphereQuery(const glm::vec3& origin, float radius,
                                       const glm::vec3& direction, float maxDistance,
                                       LayerMask mask, TriggerMode triggers, bool all) {
    // NaN and infinite radii are refused. Negative ones pass this test and are treated as a ray by
    // the next.
    if (!std::isfinite(radius))
        return {};
    if (radius < kSurfaceTolerance)
        return rayQuery(origin, direction, maxDistance, mask, triggers, all);
    btSphereShape shape(radius);
    return sweepQuery(shape, origin, glm::quat(1, 0, 0, 0), direction, maxDistance, mask, triggers,
                      all);
}

namespace {

// A box for queries, margin kept inside it as Bullet requires.
btBoxShape queryBox(const glm::vec3& halfExtents) {
    // Bad extents are repaired rather than refused: negative ones count as positive, and zero or
    // non-finite ones become a tiny box that still has a volume.
    glm::vec3 h =
        finite(halfExtents) ? glm::max(glm::abs(halfExtents), glm::vec3(1e-4f)) : glm::vec3(1e-4f);
    btBoxShape box(toBt(h));
    // Set after construction because the margin depends on the extents. Bullet's box corrects its
    // inner size when the margin changes, so the outer size remains as asked.
    box.setMargin(boxMargin(toBt(h)));
    return box;
}

} // namespace

std::optional<RayHit> World::boxCast(const glm::vec3& center, const glm::vec3& halfExtents,
                                     const glm::vec3& direction, const glm::quat& orientation,
                                     float maxDistance, LayerMask mask, TriggerMode triggers) {
    // The shape lives on the stack, which is enough because the sweep has finished with it on
    // return.
    btBoxShape shape = queryBox(halfExtents);
    auto hits =
        sweepQuery(shape, center, orientation, direction, maxDistance, mask, triggers, false);
    return hits.empty() ? std::nullopt : std::optional<RayHit>(hits.front());
}

std::vector<RayHit> World::boxCastAll(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::vec3& direction, const glm::quat& orientation,
                                      float maxDistance, LayerMask mask, TriggerMode triggers) {
    btBoxShape shape = queryBox(halfExtents);
    return sweepQuery(shape, center, orientation, direction, maxDistance, mask, triggers, true);
}

// Works in two stages: an overlap test at the start finds what the shape already touches, then
// Bullet sweeps the shape against everything else. The sync has to come before both so that they
// see the same state.
std::vector<RayHit> World::sweepQuery(btConvexShape& shape, const glm::vec3& origin,
                                      const glm::quat& orientation, const glm::vec3& direction,
                                      float maxDistance, LayerMask mask, TriggerMode triggers,
                                      bool all) {
    Line line = makeLine(origin, direction, maxDistance);
    if (!line.valid || !finite(orientation))
        return {};
    syncIfStale();
    // Bullet expects a unit rotation. GLM turns a zero quaternion into the identity here.
    glm::quat q = glm::normalize(orientation);

    // Colliders the shape already overlaps at its start are not swept against.
    std::vector<Collider*> inside = overlapQuery(shape, line.origin, q, mask, triggers, false);
    // Overlaps at the start have no real contact to report, so a search for all lists them at
    // distance 0 with a normal facing back along the sweep. A search for the nearest leaves them
    // out and returns the first collider beyond them.
    HitList found;
    if (all)
        for (Collider* c : inside)
            found.offer(*c, 0, c->closestPoint(line.origin), -line.direction);

    struct Callback : btCollisionWorld::ConvexResultCallback {
        QueryFilter filter;
        const Line& line;
        bool all;
        HitList found;

        Callback(QueryFilter f, const Line& l, bool a) : filter(f), line(l), all(a) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.admits(proxy);
        }
        // Follows the same rule for the returned fraction as the ray callback: only an accepted
        // hit in a nearest-only search may shorten the sweep.
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool worldNormal) override {
            Collider* c = World::colliderOf(r.m_hitCollisionObject, partOf(r.m_localShapeInfo));
            if (!filter.admits(c))
                return m_closestHitFraction;
            btVector3 n = worldNormal ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                            r.m_hitNormalLocal;
            glm::vec3 normal = unit(n);
            // The sign of a reported normal is not relied on; it is flipped if needed so that it
            // never points along the movement.
            if (glm::dot(normal, line.direction) > 0)
                normal = -normal;
            // This is how far the shape travels before contact, not how far the hit point lies
            // from the origin: fraction 0.5 on a line of length 10 gives 5, whatever the size of
            // the shape.
            float distance = r.m_hitFraction * line.length;
            found.offer(*c, distance, toGlm(r.m_hitPointLocal), normal);
            if (all)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    } callback(QueryFilter{*this, mask, triggers, &inside}, line, all);

    // Both poses share one rotation, so the shape slides without turning.
    btTransform from = toBt(line.origin, q);
    btTransform to = toBt(line.origin + line.direction * line.length, q);
    bullet_->world.convexSweepTest(&shape, from, to, callback);
    // Swept hits are sorted among themselves and appended after the overlaps at distance 0, which
    // keeps the joined list nearest first. The sweep excluded those overlapping colliders, so no
    // collider can appear twice.
    callback.found.sort();
    for (RayHit& h : callback.found.hits)
        found.hits.push_back(std::move(h));
    if (!all && found.hits.size() > 1)
        found.hits.resize(1);
    return std::move(found.hits);
}

// Overlaps.

std::vector<Collider*> World::overlapQuery(btCollisionShape& shape, const glm::vec3& position,
                                           const glm::quat& orientation, LayerMask mask,
                                           TriggerMode triggers, bool firstOnly) {
    // The probe is a temporary object that is never added to the world; contactTest() just needs
    // its shape and pose. Callers must have synced the world already, because nothing here does
    // it.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(toBt(position, orientation));

    struct Callback : btCollisionWorld::ContactResultCallback {
        QueryFilter filter;
        const btCollisionObject* probe;
        bool firstOnly;
        std::vector<Collider*> found;

        Callback(QueryFilter f, const btCollisionObject* p, bool first)
            : filter(f), probe(p), firstOnly(first) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Once a first-only search has its answer, all remaining candidates are turned away
            // before the costly shape test.
            return !(firstOnly && !found.empty()) && filter.admits(proxy);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            // Bullet also reports points where the shapes are merely close. A distance of 0 or
            // less means that they touch or overlap.
            if (cp.getDistance() > 0)
                return 0;
            // The probe can be on either side of the pair, so the other object and its part index
            // have to be taken from the same side.
            bool otherIsFirst = w0->getCollisionObject() != probe;
            const btCollisionObject* other =
                otherIsFirst ? w0->getCollisionObject() : w1->getCollisionObject();
            Collider* c = World::colliderOf(other, otherIsFirst ? index0 : index1);
            // A pair can yield several contact points, hence the search for duplicates. The filter
            // runs again because a body was admitted without looking at its parts.
            if (filter.admits(c) && std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
            return 0;
        }
    } callback(QueryFilter{*this, mask, triggers}, &probe, firstOnly);

    bullet_->world.contactTest(&probe, callback);
    // Ordering by instance id makes the result independent of the order in which Bullet found the
    // contacts, and of memory addresses.
    std::sort(
        callback.found.begin(), callback.found.end(),
        [](const Collider* a, const Collider* b) { return a->instanceId() < b->instanceId(); });
    return std::move(callback.found);
}

namespace {

// Raw pointers stay within the queries; callers outside receive a Ref for each collider.
std::vector<Ref<Collider>> refs(const std::vector<Collider*>& colliders) {
    return {colliders.begin(), colliders.end()};
}

// Zero is a valid radius and tests a point. The comparison and the finite checks together refuse
// NaN, infinite and negative radii.
bool usable(const glm::vec3& center, float radius) {
    return finite(center) && std::isfinite(radius) && radius >= 0;
}

} // namespace

std::vector<Ref<Collider>> World::overlapSphere(const glm::vec3& center, float radius,
                                                LayerMask mask, TriggerMode triggers) {
    if (!usable(center, radius))
        return {};
    syncIfStale();
    btSphereShape shape(radius);
    return refs(overlapQuery(shape, center, glm::quat(1, 0, 0, 0), mask, triggers, false));
}

std::vector<Ref<Collider>> World::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                             const glm::quat& orientation, LayerMask mask,
                                             TriggerMode triggers) {
    // The half extents are not tested here because queryBox() repairs them.
    if (!finite(center) || !finite(orientation))
        return {};
    syncIfStale();
    btBoxShape shape = queryBox(halfExtents);
    return refs(overlapQuery(shape, center, glm::normalize(orientation), mask, triggers, false));
}

bool World::checkSphere(const glm::vec3& center, float radius, LayerMask mask,
                        TriggerMode triggers) {
    if (!usable(center, radius))
        return false;
    syncIfStale();
    btSphereShape shape(radius);
    // The last argument makes the search stop testing candidates after one match, since a yes or
    // no needs no full list.
    return !overlapQuery(shape, center, glm::quat(1, 0, 0, 0), mask, triggers, true).empty();
}

} // namespace Zerk::Physics
