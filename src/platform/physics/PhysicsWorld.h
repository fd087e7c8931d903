#pragma once

#include "platform/core/Event.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDiscreteDynamicsWorld;
class btManifoldPoint;
class btTransform;

namespace Zerk {
class Runtime;
class Scene;
} // namespace Zerk

namespace Zerk::Physics {

class Collider;
class CharacterController;
class Rigidbody;

// The physics configuration of a runtime. A world copies it when it is created for a scene, so set
// it as a runtime service (Runtime::setService) before the scenes are loaded.
struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // What TriggerMode::Default means for queries.
    bool queriesHitTriggers = true;
    // Bit b of collisionMatrix[a]: whether layer a collides with layer b. Everything by default.
    std::array<uint32_t, kLayerCount> collisionMatrix = filledMatrix();

    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

private:
    static std::array<uint32_t, kLayerCount> filledMatrix() {
        std::array<uint32_t, kLayerCount> m;
        m.fill(0xffffffffu);
        return m;
    }
};

// The collision world of one scene: every enabled collider, rigid body and character controller
// of the scene's objects, the queries over them, and the fixed-step simulation that the runtime's
// physics phase drives (one step of Time::fixedDelta each). Trigger and collision callbacks go out
// after each step.
//
// Colliders follow their objects: the world reads every object's pose before each step and before
// the first query of each frame (a character controller updates its own pose as it moves). Call
// syncTransforms() to make a query see an object moved earlier in the same frame.
class World {
public:
    World(Scene& scene, const PhysicsSettings& settings);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // The scene's world, made on first use with the runtime's PhysicsSettings service (or the
    // defaults).
    static World& of(Scene& scene);

    Scene& scene() const { return scene_; }
    Runtime& runtime() const;

    glm::vec3 gravity() const { return settings_.gravity; }
    void setGravity(const glm::vec3& gravity);
    bool queriesHitTriggers() const { return settings_.queriesHitTriggers; }
    void setQueriesHitTriggers(bool hit) { settings_.queriesHitTriggers = hit; }
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const { return settings_.layersCollide(a, b); }
    // Stops (or resumes) contacts, triggers and controller blocking between two colliders.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool isIgnoring(const Collider& a, const Collider& b) const;

    // Rays and segments. A ray never reports a collider it starts inside or on (within
    // kSurfaceTolerance), nor the back faces of meshes, so a shot can be cast again from its hit
    // point. raycastAll gives one hit per collider, nearest first. A distance beyond
    // kMaxQueryDistance is cut to it; a query with a value that is not a number (or a zero
    // direction) finds nothing. Every query ignores triggers only when asked (TriggerMode).
    std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance = kMaxQueryDistance,
                                  LayerMask mask = LayerMask::everything(),
                                  TriggerMode triggers = TriggerMode::Default);
    std::vector<RayHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance = kMaxQueryDistance,
                                   LayerMask mask = LayerMask::everything(),
                                   TriggerMode triggers = TriggerMode::Default);
    std::optional<RayHit> linecast(const glm::vec3& from, const glm::vec3& to,
                                   LayerMask mask = LayerMask::everything(),
                                   TriggerMode triggers = TriggerMode::Default);

    // Sweeps of a sphere or an oriented box. The single forms skip colliders the shape overlaps
    // where it starts, as rays do; the All forms report them first, at distance 0, with the
    // collider's point closest to the start centre and the normal against the direction. The rest
    // follow nearest first, one hit per collider.
    std::optional<RayHit> sphereCast(const glm::vec3& origin, float radius,
                                     const glm::vec3& direction,
                                     float maxDistance = kMaxQueryDistance,
                                     LayerMask mask = LayerMask::everything(),
                                     TriggerMode triggers = TriggerMode::Default);
    std::vector<RayHit> sphereCastAll(const glm::vec3& origin, float radius,
                                      const glm::vec3& direction,
                                      float maxDistance = kMaxQueryDistance,
                                      LayerMask mask = LayerMask::everything(),
                                      TriggerMode triggers = TriggerMode::Default);
    std::optional<RayHit> boxCast(const glm::vec3& center, const glm::vec3& halfExtents,
                                  const glm::vec3& direction, const glm::quat& orientation,
                                  float maxDistance = kMaxQueryDistance,
                                  LayerMask mask = LayerMask::everything(),
                                  TriggerMode triggers = TriggerMode::Default);
    std::vector<RayHit> boxCastAll(const glm::vec3& center, const glm::vec3& halfExtents,
                                   const glm::vec3& direction, const glm::quat& orientation,
                                   float maxDistance = kMaxQueryDistance,
                                   LayerMask mask = LayerMask::everything(),
                                   TriggerMode triggers = TriggerMode::Default);

    // Colliders touching a volume, in a stable order (by creation).
    std::vector<Ref<Collider>> overlapSphere(const glm::vec3& center, float radius,
                                             LayerMask mask = LayerMask::everything(),
                                             TriggerMode triggers = TriggerMode::Default);
    std::vector<Ref<Collider>> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                          const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                          LayerMask mask = LayerMask::everything(),
                                          TriggerMode triggers = TriggerMode::Default);
    bool checkSphere(const glm::vec3& center, float radius,
                     LayerMask mask = LayerMask::everything(),
                     TriggerMode triggers = TriggerMode::Default);

    // Reads every collider's and body's pose from its object now.
    void syncTransforms();
    // One simulation step of `dt` seconds followed by the trigger and collision callbacks. The
    // runtime's physics phase calls it; tests of the world alone may call it directly.
    void step(float dt);

    // Colliders registered (enabled on active objects), those of bodies included.
    size_t colliderCount() const;

    static constexpr float kMaxQueryDistance = 100000.0f;
    static constexpr float kSurfaceTolerance = 1e-3f;

private:
    // Two touching colliders, the one created first as `a`.
    struct PairKey {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        bool operator<(const PairKey& o) const;
    };
    struct Contact {
        PairKey key;
        bool trigger = false;
        std::vector<ContactPoint> points; // normals from b towards a
    };
    class OverlapFilter;
    struct QueryFilter;
    struct SweepContact {
        Collider* collider = nullptr;
        float fraction = 1;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
    };

    // Registration, used by the components.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void replaceShape(btCollisionObject& object, btCollisionShape& shape, const btTransform& pose);
    // Re-inserts an object so that the pair filter sees its new role.
    void refilter(btCollisionObject& object);
    void refilter(Collider& collider);

    // Who owns a Bullet object, and which collider a hit on it means (`part` is the child of a
    // body's compound shape).
    static Collider* colliderOf(const btCollisionObject* object, int part);
    static Rigidbody* bodyOf(const btCollisionObject* object);
    bool accepts(const Collider& collider, LayerMask mask, TriggerMode triggers) const;
    void syncIfStale();
    // Moves what now belongs to another scene into that scene's world.
    void rehome();
    void syncCollider(Collider& collider);
    void syncBody(Rigidbody& body);
    // Refilters `object` if its owner's layer changed; true when the owner's transform has changed
    // since the last sync (recording the new count).
    template <class Owner>
    bool layerSyncedAndMoved(Owner& owner, btCollisionObject& object);

    std::vector<RayHit> rayQuery(const glm::vec3& origin, const glm::vec3& direction,
                                 float maxDistance, LayerMask mask, TriggerMode triggers, bool all);
    std::vector<RayHit> sphereQuery(const glm::vec3& origin, float radius,
                                    const glm::vec3& direction, float maxDistance, LayerMask mask,
                                    TriggerMode triggers, bool all);
    std::vector<RayHit> sweepQuery(btConvexShape& shape, const glm::vec3& origin,
                                   const glm::quat& orientation, const glm::vec3& direction,
                                   float maxDistance, LayerMask mask, TriggerMode triggers,
                                   bool all);
    // Every accepted collider touching `shape` at a pose, as (collider, closest point pairs).
    std::vector<Collider*> overlapQuery(btCollisionShape& shape, const glm::vec3& position,
                                        const glm::quat& orientation, LayerMask mask,
                                        TriggerMode triggers, bool firstOnly);

    // For the character controller: the first solid collider the shape meets on its way, and the
    // push that takes it out of the solids it overlaps.
    std::optional<SweepContact> sweepSolid(const btConvexShape& shape, const glm::vec3& from,
                                           const glm::vec3& to, const CharacterController& self);
    glm::vec3 depenetration(btCollisionObject& object, const CharacterController& self);
    bool blocks(const Collider* other, const CharacterController& self) const;
    void placeCollider(Collider& collider, const glm::vec3& position);
    void deliverControllerHit(CharacterController& controller, const ControllerHit& hit);

    void collectContacts(std::vector<Contact>& out);
    void dispatch(const std::vector<Contact>& now);
    void deliverTrigger(Collider& to, Collider& other, int phase);
    void deliverCollision(Collider& to, Collider& other, const Contact& contact, bool first,
                          int phase);
    void dropPairsOf(const Collider& collider);

    Scene& scene_;
    PhysicsSettings settings_;
    SubscriptionId stepHook_ = 0;
    uint64_t syncedFrame_ = ~uint64_t(0);

    struct Bullet;
    std::unique_ptr<Bullet> bullet_;

    std::vector<Collider*> colliders_; // standalone and compound parts alike
    std::vector<Rigidbody*> bodies_;
    std::set<std::pair<const Collider*, const Collider*>> ignored_;
    std::vector<Contact> previous_; // sorted by key

    friend class Collider;
    friend class CharacterController;
    friend class Rigidbody;
};

} // namespace Zerk::Physics
