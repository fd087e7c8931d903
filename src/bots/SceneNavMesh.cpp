/*
 * Finds or makes the nav mesh of a scene and keeps it among the scene's services, so later callers
 * get the same one. A bake goes through the scene's colliders, turns the static solid ones into
 * geometry and hands that, with the agent settings, to the cache or straight to the baker.
 */
#include "bots/SceneNavMesh.h"

#include "bots/Zerk_BotNavMesh.h"
#include "platform/core/Error.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PrimitiveColliders.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Zerk {

namespace {

bool isStaticSolid(const Physics::Collider& c) {
    if (!c.enabled() || c.isTrigger() || c.attachedRigidbody() ||
        dynamic_cast<const Physics::CharacterController*>(&c))
        return false;
    // The test looks at the root, so a collider anywhere below a player entity is left out as
    // well.
    return !c.object().transform().root().object().getComponent<Zerk_PlayerBehaviour>();
}

void addCollider(NavGeometry& g, const Physics::Collider& c) {
    // The centre offset is applied in the collider's local space, so it turns and scales with the
    // object.
    const glm::mat4 pose = glm::translate(c.object().transform().localToWorld(), c.center());
    if (auto* box = dynamic_cast<const Physics::BoxCollider*>(&c)) {
        g.addBox(glm::scale(pose, box->size()));
    } else if (auto* mesh = dynamic_cast<const Physics::MeshCollider*>(&c)) {
        // A collider without a mesh, or with one that reports a problem, adds nothing; it does not
        // fall back to its bounding box.
        if (mesh->mesh() && mesh->mesh()->problem().empty())
            g.addMesh(mesh->mesh()->vertices, mesh->mesh()->indices, pose);
    } else {
        const Physics::Bounds b = c.bounds();
        g.addBox(b.center(), b.extents());
    }
}

// Marks a scene whose bake failed, so that it is reported and tried once.
struct NoNavMesh {};

} // namespace

NavMesh* sceneNavMesh(Scene& scene, Runtime& runtime) {
    if (NavMesh* mesh = scene.services().get<NavMesh>())
        return mesh;
    if (scene.services().get<NoNavMesh>())
        return nullptr;
    // Set before the work starts, so that both early exits and a thrown error leave the scene
    // marked. Only a finished mesh takes the marker away.
    scene.services().emplace<NoNavMesh>();
    NavGeometry geometry;
    for (Physics::Collider* c : scene.findObjectsOfType<Physics::Collider>())
        if (isStaticSolid(*c))
            addCollider(geometry, *c);
    if (geometry.triangleCount() == 0) {
        runtime.log().error("[Bots] Scene '{}' has no static colliders to bake a nav mesh from.",
                            scene.name());
        return nullptr;
    }
    const auto* agent = scene.findObjectOfType<Zerk_BotNavMesh>();
    const NavBakeSettings settings = agent ? agent->settings() : NavBakeSettings{};
    try {
        std::unique_ptr<NavMesh> mesh;
        if (const NavCacheFolder* cache = runtime.service<NavCacheFolder>())
            mesh = loadOrBakeNavMesh(geometry, settings, cache->path, scene.name(), runtime.log())
                       .mesh;
        else
            mesh = NavMesh::bake(geometry, settings, runtime.log(), scene.name());
        scene.services().remove<NoNavMesh>();
        // The mesh is moved into the scene's services, so callers get a pointer they do not own.
        return &scene.services().set(std::move(mesh));
    } catch (const Error& e) {
        runtime.log().error("[Bots] No nav mesh for scene '{}': {}", scene.name(), e.what());
        return nullptr;
    }
}

} // namespace Zerk
