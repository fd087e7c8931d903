/*
 * Runs one Bullet world per scene and keeps it in step with the scene's transforms. Each physics
 * step copies moved transforms into Bullet, simulates, writes the poses of active dynamic bodies
 * back, then gathers the contacts and compares them with those of the step before to report enter,
 * stay and exit. Bullet objects carry a raw pointer to their owner, so whatever leaves must be
 * removed here before it is freed. Bullet keeps the pairs its filter has let through, so a change
 * of layer, role or ignored pairs has to be followed by refilter.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldBullet.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace Zerk::Physics {

namespace {

// userIndex of Bullet objects: who owns them.
constexpr int kOwnedByCollider = 1;
// The index tells which type the user pointer has; colliderOf, bodyOf and the filter cast by it,
// so the two must be set together.
constexpr int kOwnedByBody = 2;

// The values 0, 1 and 2 index the name tables in deliverTrigger and deliverCollision, so the order
// must match theirs.
enum Phase { Enter, Stay, Exit };

std::pair<const Collider*, const Collider*> orderedPair(const Collider* a, const Collider* b) {
    return a < b ? std::pair(a, b) : std::pair(b, a);
}

// Removes one entry, order not kept; false when it is not there.
template <class T>
bool takeOut(std::vector<T*>& list, T* entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end())
        return false;
    *it = list.back();
    list.pop_back();
    return true;
}

} // namespace

// Keeps the matrix symmetric: switching off layers 3 and 5 clears bit 5 of row 3 and bit 3 of row
// 5. Layers out of range are ignored, as they would index past the matrix.
void PhysicsSettings::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        return;
    auto set = [&](int x, int y) {
        if (collide)
            collisionMatrix[x] |= 1u << y;
        else
            collisionMatrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsSettings::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        return false;
    return (collisionMatrix[a] >> b) & 1u;
}

// Decides whether Bullet tracks a pair: one side must move, and one must be a trigger or a dynamic
// body. A kinematic platform against a static wall therefore makes no pair, while a moving trigger
// against that wall does. Objects under the same root do not pair with each other.
bool World::OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                   btBroadphaseProxy* p1) const {
    PairRole a = role(static_cast<const btCollisionObject*>(p0->m_clientObject));
    PairRole b = role(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a.root || !b.root)
        return false;
    if (!a.moving && !b.moving)
        return false;
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic)
        return false;
    if (a.root == b.root || !world.layersCollide(a.layer, b.layer))
        return false;
    return !ignored(a, b);
}

// Reads the owner's current state, so whoever changes moving_, the trigger flag or the layer must
// have the object filtered again. A body counts as moving even when kinematic.
PairRole World::OverlapFilter::role(const btCollisionObject* object) {
    PairRole r;
    if (object->getUserIndex() == kOwnedByCollider) {
        auto* c = static_cast<const Collider*>(object->getUserPointer());
        r.trigger = c->isTrigger();
        r.moving = c->moving_;
        r.layer = c->object().layer();
        r.collider = c;
        r.root = &c->transform().root().object();
    } else if (object->getUserIndex() == kOwnedByBody) {
        auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
        r.moving = true;
        r.dynamic = !b->isKinematic();
        r.layer = b->object().layer();
        r.body = b;
        r.root = &b->transform().root().object();
    }
    return r;
}

// A body is one object to Bullet, so a single ignored pair among the parts of the two sides drops
// the pair as a whole.
bool World::OverlapFilter::ignored(const PairRole& a, const PairRole& b) const {
    if (world.ignored_.empty())
        return false;
    auto sides = [](const PairRole& r) {
        std::vector<const Collider*> out;
        if (r.body)
            out.assign(r.body->colliders().begin(), r.body->colliders().end());
        else
            out.push_back(r.collider);
        return out;
    };
    for (const Collider* x : sides(a))
        for (const Collider* y : sides(b))
            if (world.isIgnoring(*x, *y))
                return true;
    return false;
}

// Orders by instance id rather than address. dispatch walks two lists in this order, and the
// trigger flag keeps a pair's trigger and solid contacts apart.
bool World::PairKey::operator<(const PairKey& o) const {
    auto ids = [](const PairKey& k) {
        return std::tuple(k.a->instanceId(), k.b->instanceId(), k.trigger);
    };
    return ids(*this) < ids(o);
}

World::World(Scene& scene, const PhysicsSettings& settings)
    : scene_(scene), settings_(settings), bullet_(std::make_unique<Bullet>(*this)) {
    bullet_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bullet_->filter);
    bullet_->world.setGravity(toBt(settings_.gravity));
    // Static colliders sleep; only what moves has its bounds refreshed each step.
    bullet_->world.setForceUpdateAllAabbs(false);
    stepHook_ = runtime().hooks(FramePhase::PhysicsStep).subscribe([this] {
        step(static_cast<float>(runtime().time().fixedDelta()));
    });
}

World::~World() {
    runtime().hooks(FramePhase::PhysicsStep).unsubscribe(stepHook_);
    // Objects kept across a scene change go on in their new scene's world; whatever else is
    // still registered lets go of this one.
    if (!runtime().isQuitting())
        rehome();
    // removeBody and removeCollider take the entry off the list, which ends the loops. Parts are
    // cut loose first, so that a later leaveWorld on them finds no body or world to call.
    while (!bodies_.empty()) {
        Rigidbody& b = *bodies_.back();
        for (Collider* c : b.parts_) {
            c->world_ = nullptr;
            c->body_ = nullptr;
        }
        b.parts_.clear();
        removeBody(b);
    }
    while (!colliders_.empty())
        removeCollider(*colliders_.back());
}

// Makes the world on first use. It keeps its own copy of the settings, so later changes to its
// gravity or layers do not reach the runtime's service.
World& World::of(Scene& scene) {
    if (World* w = scene.services().get<World>())
        return *w;
    const PhysicsSettings* settings = scene.runtime().service<PhysicsSettings>();
    return scene.services().emplace<World>(scene, settings ? *settings : PhysicsSettings{});
}

size_t World::colliderCount() const {
    size_t n = colliders_.size();
    for (const Rigidbody* b : bodies_)
        n += b->colliders().size();
    return n;
}

Runtime& World::runtime() const {
    return scene_.runtime();
}

void World::setGravity(const glm::vec3& gravity) {
    if (!finite(gravity))
        return;
    settings_.gravity = gravity;
    bullet_->world.setGravity(toBt(gravity));
    // Setting the world's gravity overwrites that of its bodies, so each one applies its own
    // choice again.
    for (Rigidbody* b : bodies_)
        b->applyGravity();
}

void World::setLayerCollision(int a, int b, bool collide) {
    settings_.setLayerCollision(a, b, collide);
    // A standalone collider filters by its own layer, a body by the layer of its object, whatever
    // layers its parts are on.
    for (Collider* c : colliders_)
        if (c->object().layer() == a || c->object().layer() == b)
            refilter(*c->object_);
    for (Rigidbody* r : bodies_)
        if (r->object().layer() == a || r->object().layer() == b)
            refilter(*r->body_);
}

void World::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    auto key = orderedPair(&a, &b);
    if (ignore)
        ignored_.insert(key);
    else
        ignored_.erase(key);
    refilter(a);
    refilter(b);
}

bool World::isIgnoring(const Collider& a, const Collider& b) const {
    return ignored_.count(orderedPair(&a, &b)) != 0;
}

// Registration.

void World::addCollider(Collider& c) {
    colliders_.push_back(&c);
    // The owner must be set before the object is added, because adding can already run the pair
    // filter.
    btCollisionObject& o = *c.object_;
    o.setUserIndex(kOwnedByCollider);
    o.setUserPointer(&c);
    bullet_->world.addCollisionObject(&o);
}

void World::removeCollider(Collider& c) {
    if (!takeOut(colliders_, &c))
        return;
    bullet_->world.removeCollisionObject(c.object_.get());
    dropPairsOf(c);
    // A stale address here could later match a new collider placed in the same memory.
    std::erase_if(ignored_, [&](const auto& p) { return p.first == &c || p.second == &c; });
    c.world_ = nullptr;
}

void World::addBody(Rigidbody& b) {
    bodies_.push_back(&b);
    b.body_->setUserIndex(kOwnedByBody);
    b.body_->setUserPointer(&b);
    bullet_->world.addRigidBody(b.body_.get());
    // Comes after addRigidBody, which gives the body the world's gravity.
    b.applyGravity();
}

void World::removeBody(Rigidbody& b) {
    if (!takeOut(bodies_, &b))
        return;
    bullet_->world.removeRigidBody(b.body_.get());
    // The parts leave Bullet with their body, so their touching pairs are forgotten without an
    // exit.
    for (Collider* c : b.parts_)
        dropPairsOf(*c);
    b.world_ = nullptr;
}

void World::replaceShape(btCollisionObject& object, btCollisionShape& shape,
                         const btTransform& pose) {
    // Shape and pose go in before refilter, whose removal also clears the cached pairs and
    // contacts made with the old shape.
    object.setCollisionShape(&shape);
    object.setWorldTransform(pose);
    refilter(object);
}

// Bullet asks the filter when a pair forms, not again while it lasts; taking the object out and
// back in makes it ask anew.
void World::refilter(btCollisionObject& object) {
    if (auto* body = btRigidBody::upcast(&object)) {
        bullet_->world.removeRigidBody(body);
        bullet_->world.addRigidBody(body);
        if (Rigidbody* owner = bodyOf(body))
            owner->applyGravity();
    } else {
        bullet_->world.removeCollisionObject(&object);
        bullet_->world.addCollisionObject(&object);
    }
}

void World::refilter(Collider& c) {
    if (c.world_ != this)
        return;
    if (c.body_ && c.body_->body_)
        refilter(*c.body_->body_);
    else if (c.object_)
        refilter(*c.object_);
}

// part is the child index in a body's compound, so parts_ must keep the order of its children.
// With -1 a body yields null; for a standalone collider part plays no role.
Collider* World::colliderOf(const btCollisionObject* object, int part) {
    if (!object)
        return nullptr;
    if (object->getUserIndex() == kOwnedByCollider)
        return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() == kOwnedByBody) {
        auto* b = static_cast<Rigidbody*>(object->getUserPointer());
        if (part >= 0 && static_cast<size_t>(part) < b->parts_.size())
            return b->parts_[static_cast<size_t>(part)];
    }
    return nullptr;
}

Rigidbody* World::bodyOf(const btCollisionObject* object) {
    if (object && object->getUserIndex() == kOwnedByBody)
        return static_cast<Rigidbody*>(object->getUserPointer());
    return nullptr;
}

bool World::accepts(const Collider& c, LayerMask mask, TriggerMode triggers) const {
    if (!c.alive() || !c.object().alive() || c.world_ != this)
        return false;
    if (!mask.contains(c.object().layer()))
        return false;
    if (c.isTrigger()) {
        if (triggers == TriggerMode::Ignore)
            return false;
        if (triggers == TriggerMode::Default && !settings_.queriesHitTriggers)
            return false;
    }
    return true;
}

// Poses.

void World::syncTransforms() {
    syncedFrame_ = runtime().time().frameCount();
    rehome();
    // Shape rebuilds and first moves re-insert objects; walk a copy.
    std::vector<Collider*> colliders = colliders_;
    for (Collider* c : colliders)
        if (c->world_ == this)
            syncCollider(*c);
    std::vector<Rigidbody*> bodies = bodies_;
    for (Rigidbody* b : bodies)
        if (b->world_ == this)
            syncBody(*b);
}

void World::rehome() {
    auto moved = [this](const Component* c) {
        return c->alive() && c->object().alive() && c->scene() && c->scene() != &scene_;
    };
    // Leaving a world changes its lists, hence the copies and the second look at world_. Bodies go
    // first, so that standalone colliders meet them already in the new world.
    std::vector<Rigidbody*> bodies = bodies_;
    for (Rigidbody* b : bodies)
        if (b->world_ == this && moved(b)) {
            b->release();
            b->onEnable();
        }
    std::vector<Collider*> colliders = colliders_;
    for (Collider* c : colliders)
        if (c->world_ == this && moved(c)) {
            c->leaveWorld();
            c->enterWorld();
        }
}

void World::syncIfStale() {
    // One sync per frame count: this check does not notice a transform changed later in the same
    // frame, which the next step picks up.
    if (syncedFrame_ != runtime().time().frameCount())
        syncTransforms();
}

// True when the transform changed since the last sync, after noting the new count. The layer is
// checked apart from it, since a layer change needs new filtering even when nothing moved.
template <class Owner>
bool World::layerSyncedAndMoved(Owner& owner, btCollisionObject& object) {
    if (owner.object().layer() != owner.syncedLayer_) {
        owner.syncedLayer_ = owner.object().layer();
        refilter(object);
    }
    const uint64_t changes = owner.transform().changeCount();
    if (changes == owner.syncedChanges_)
        return false;
    owner.syncedChanges_ = changes;
    return true;
}

void World::syncCollider(Collider& c) {
    if (!layerSyncedAndMoved(c, *c.object_))
        return;
    // The scale is built into the shape, so a new scale takes a new shape; rebuildShape also
    // stores and applies the pose.
    if (c.transform().lossyScale() != c.shapeScale_) {
        c.rebuildShape();
        return;
    }
    glm::vec3 p = c.shapePosition();
    glm::quat q = c.shapeRotation();
    if (p == c.syncedPosition_ && q == c.syncedRotation_)
        return;
    c.syncedPosition_ = p;
    c.syncedRotation_ = q;
    c.object_->setWorldTransform(toBt(p, q));
    if (!c.moving_) {
        // From its first move on a collider is kinematic and takes part in trigger pairs.
        c.moving_ = true;
        // The other flags stay, among them a trigger's no-contact-response bit. moving_ is already
        // set, since the filter run by refilter reads it.
        c.object_->setCollisionFlags(
            (c.object_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
            btCollisionObject::CF_KINEMATIC_OBJECT);
        c.object_->setActivationState(DISABLE_DEACTIVATION);
        refilter(*c.object_);
    } else {
        // Queries may come before the next step refreshes the box, so it is updated now.
        bullet_->world.updateSingleAabb(c.object_.get());
    }
}

void World::syncBody(Rigidbody& b) {
    if (!layerSyncedAndMoved(b, *b.body_))
        return;
    glm::vec3 p = b.transform().position();
    glm::quat q = b.transform().rotation();
    // step stores the pose it wrote to the transform, so simulated motion is not taken here for a
    // move by code.
    if (p == b.syncedPosition_ && q == b.syncedRotation_)
        return;
    b.syncedPosition_ = p;
    b.syncedRotation_ = q;
    btTransform t = toBt(p, q);
    b.body_->setWorldTransform(t);
    if (!b.isKinematic()) {
        // Moved by code: the body is placed there, as if it had always been.
        b.body_->setInterpolationWorldTransform(t);
        b.body_->activate(true);
    }
    bullet_->world.updateSingleAabb(b.body_.get());
}

// Stepping.

void World::step(float dt) {
    if (!(dt > 0))
        return;
    syncTransforms();
    // Saved now because the solver changes velocities; deliverCollision reports these.
    for (Rigidbody* b : bodies_)
        b->preStepVelocity_ = b->velocity();
    // With 0 substeps Bullet advances once by exactly dt instead of splitting or saving up time.
    bullet_->world.stepSimulation(dt, 0, dt);
    for (Rigidbody* b : bodies_) {
        if (b->isKinematic() || !b->body_->isActive())
            continue;
        const btTransform& t = b->body_->getWorldTransform();
        b->transform().setPositionAndRotation(toGlm(t.getOrigin()), toGlm(t.getRotation()));
        // Read back from the transform, whose own conversion may round, so that syncBody compares
        // equal values.
        b->syncedPosition_ = b->transform().position();
        b->syncedRotation_ = b->transform().rotation();
        b->syncedChanges_ = b->transform().changeCount();
    }
    std::vector<Contact> now;
    collectContacts(now);
    dispatch(now);
}

void World::collectContacts(std::vector<Contact>& out) {
    // The map joins contacts of one pair spread over several manifolds, and its key order gives
    // the sorted list dispatch needs.
    std::map<PairKey, Contact> pairs;
    btCollisionDispatcher& d = bullet_->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getInternalManifoldPointer()[i];
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also keeps points that are near but not touching.
            if (pt.getDistance() > 0)
                continue;
            Collider* c0 = colliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = colliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1)
                continue;
            bool trigger = c0->isTrigger() || c1->isTrigger();
            // The lower id becomes key.a, and normals are stored pointing towards it. With ids 7
            // for body0 and 4 for body1 the sides swap, and the normal from 4 to 7 is negated to
            // point at 4.
            bool swap = c1->instanceId() < c0->instanceId();
            PairKey key{swap ? c1 : c0, swap ? c0 : c1, trigger};
            Contact& c = pairs[key];
            c.key = key;
            if (!trigger) {
                glm::vec3 normal = toGlm(pt.m_normalWorldOnB); // from body1 towards body0
                c.points.push_back(
                    {toGlm(pt.getPositionWorldOnB()), swap ? -normal : normal, pt.getDistance()});
            }
        }
    }
    out.clear();
    out.reserve(pairs.size());
    for (auto& [key, contact] : pairs) {
        // Solid pairs report only where a dynamic body takes part.
        auto dynamic = [](const Collider* c) {
            return c->body_ && !c->body_->isKinematic();
        };
        if (key.trigger || dynamic(key.a) || dynamic(key.b))
            out.push_back(std::move(contact));
    }
}

void World::dispatch(const std::vector<Contact>& now) {
    struct Event {
        const Contact* contact;
        Phase phase;
    };
    // previous_ is replaced before the callbacks, so dropPairsOf edits the new list while the
    // events point into before and now, which stay put.
    std::vector<Contact> before = std::move(previous_);
    previous_ = now;
    std::vector<Event> events;
    size_t i = 0, j = 0;
    // Merges two lists sorted by key: pairs A, B before and B, C now give A an exit, B a stay and
    // C an enter.
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i].key < now[j].key))
            events.push_back({&before[i++], Exit});
        else if (i == before.size() || now[j].key < before[i].key)
            events.push_back({&now[j++], Enter});
        else {
            events.push_back({&now[j], Stay});
            ++i;
            ++j;
        }
    }
    for (const Event& e : events) {
        Collider& a = *e.contact->key.a;
        Collider& b = *e.contact->key.b;
        // A collider that left the world during the callbacks before gets nothing more.
        auto present = [this](const Collider& c) {
            return c.alive() && c.world_ == this;
        };
        if (!present(a) || !present(b))
            continue;
        if (e.contact->key.trigger) {
            deliverTrigger(a, b, e.phase);
            deliverTrigger(b, a, e.phase);
        } else {
            deliverCollision(a, b, *e.contact, true, e.phase);
            deliverCollision(b, a, *e.contact, false, e.phase);
        }
    }
}

namespace {

// The listeners of a collider: its object's, then its rigid body's when that is another object.
template <class Fn>
void forListeners(Collider& c, Log& log, const char* what, Fn&& fn) {
    std::vector<SceneObject*> objects{&c.object()};
    if (Rigidbody* b = c.attachedRigidbody(); b && &b->object() != &c.object())
        objects.push_back(&b->object());
    for (SceneObject* o : objects) {
        for (Component* comp : o->components()) {
            auto* listener = dynamic_cast<PhysicsListener*>(comp);
            if (!listener || !comp->isActiveAndEnabled())
                continue;
            // Caught per listener, so the remaining ones are still called.
            try {
                fn(*listener);
            } catch (const std::exception& e) {
                // As the runtime reports a callback that throws.
                log.error("{} ({} on '{}', {})", e.what(), comp->typeName(), o->name(), what);
            }
        }
    }
}

} // namespace

void World::deliverTrigger(Collider& to, Collider& other, int phase) {
    static constexpr const char* names[] = {"onTriggerEnter", "onTriggerStay", "onTriggerExit"};
    forListeners(to, runtime().log(), names[phase], [&](PhysicsListener& l) {
        if (phase == Enter)
            l.onTriggerEnter(other);
        else if (phase == Stay)
            l.onTriggerStay(other);
        else
            l.onTriggerExit(other);
    });
}

void World::deliverCollision(Collider& to, Collider& other, const Contact& contact, bool first,
                             int phase) {
    static constexpr const char* names[] = {"onCollisionEnter", "onCollisionStay",
                                            "onCollisionExit"};
    auto velocityOf = [](const Collider& c) {
        // Colliders without a body count as still. A body falling at (0, -5, 0) onto a static
        // floor is told (0, -5, 0), the floor (0, 5, 0).
        return c.body_ ? c.body_->preStepVelocity_ : glm::vec3(0.0f);
    };
    Collision collision;
    collision.collider = Ref<Collider>(other);
    collision.rigidbody = Ref<Rigidbody>(other.attachedRigidbody());
    collision.relativeVelocity = velocityOf(to) - velocityOf(other);
    collision.contacts = contact.points;
    // Stored normals point towards key.a, which is the first receiver; the second gets them turned
    // to point towards itself.
    if (!first)
        for (ContactPoint& p : collision.contacts)
            p.normal = -p.normal;
    forListeners(to, runtime().log(), names[phase], [&](PhysicsListener& l) {
        if (phase == Enter)
            l.onCollisionEnter(collision);
        else if (phase == Stay)
            l.onCollisionStay(collision);
        else
            l.onCollisionExit(collision);
    });
}

void World::deliverControllerHit(CharacterController& controller, const ControllerHit& hit) {
    forListeners(controller, runtime().log(), "onControllerColliderHit",
                 [&](PhysicsListener& l) { l.onControllerColliderHit(hit); });
}

// Drops the pairs without an exit; if the two touch again it counts as a new enter. Keys hold raw
// pointers that dispatch reads, so this must happen before a collider is freed.
void World::dropPairsOf(const Collider& c) {
    std::erase_if(previous_, [&](const Contact& p) { return p.key.a == &c || p.key.b == &c; });
}

} // namespace Zerk::Physics
