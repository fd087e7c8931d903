/*
 * Searches for enemies in two stages: a physics overlap gathers the colliders in an oriented box
 * ahead of the camera, then the entity at each collider's root must pass the sight and team tests.
 * The caller owns the list of known players and passes it back on every scan, so a player is
 * reported once and not again while its entry stays there.
 */
#include "player/Spotting.h"

#include "contracts/Zerk_GameModeBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <algorithm>

namespace Zerk {

namespace {

Zerk_PlayerBehaviour* entityAtRoot(const SceneObject& object) {
    return object.transform().root().object().getComponent<Zerk_PlayerBehaviour>();
}

} // namespace

// Both ends of the sight test go through this fallback, so a player without a camera object can
// still look and be looked at.
const Transform& playerCamera(const Zerk_PlayerBehaviour& pb) {
    return pb.playerCameraTransform ? pb.playerCameraTransform->transform()
                                    : pb.object().transform();
}

bool canSeePlayer(Zerk_PlayerBehaviour& pb, Zerk_PlayerBehaviour& other,
                  const SpottingSettings& q) {
    const Transform& camera = playerCamera(pb);
    const glm::vec3 direction =
        (playerCamera(other).position() - glm::vec3(0, 0.2f, 0)) - camera.position();
    // The angle is measured from the view axis to one side, so 90 admits the whole half-space
    // ahead, not a 90 degree cone.
    if (angle(direction, camera.forward()) >= q.spottingFov || !pb.object().scene())
        return false;
    const auto hit =
        Physics::World::of(*pb.object().scene())
            .raycast(camera.position(), direction, q.spottingRayDistance, q.spottingCheckLayers);
    // A ray that meets nothing counts as a clear view. Comparing roots lets a hit on any collider
    // in the other player's hierarchy count as reaching that player.
    return !hit || !hit->collider ||
           &hit->collider->object().transform().root() == &other.object().transform().root();
}

bool isEnemyPlayer(const Zerk_PlayerBehaviour& pb, const Zerk_PlayerBehaviour& other) {
    const Zerk_GameModeBase* mode = pb.main ? pb.main->currentGameModeBehaviour : nullptr;
    return mode && (!mode->isTeamGameMode || pb.myTeam != other.myTeam);
}

std::vector<Zerk_PlayerBehaviour*> spotEnemies(Zerk_PlayerBehaviour& pb, const SpottingSettings& q,
                                               std::vector<Ref<Zerk_PlayerBehaviour>>& known) {
    known.erase(std::remove_if(known.begin(), known.end(), [](const auto& e) { return !e; }),
                known.end());
    std::vector<Zerk_PlayerBehaviour*> added;
    if (!pb.object().scene())
        return added;
    const Transform& camera = playerCamera(pb);
    // Centre and half depth are both half the distance, so the box begins at the camera: 50 gives
    // a centre 25 ahead and a reach from 0 to 50. The x and y settings are used as half sizes, so
    // 30 spans 60.
    const glm::vec3 centre = camera.position() + camera.forward() * (q.spottingMaxDistance * 0.5f);
    const glm::vec3 halfExtents{q.spottingBoxExtents.x, q.spottingBoxExtents.y,
                                q.spottingMaxDistance * 0.5f};
    const auto found = Physics::World::of(*pb.object().scene())
                           .overlapBox(centre, halfExtents, camera.rotation(), q.spottingLayer);
    for (const Ref<Physics::Collider>& col : found) {
        if (!col)
            continue;
        Zerk_PlayerBehaviour* enemy = entityAtRoot(col->object());
        if (!enemy || enemy == &pb || !canSeePlayer(pb, *enemy, q) || !isEnemyPlayer(pb, *enemy))
            continue;
        // Checked against the list being extended in this loop, so an enemy with several colliders
        // in the box is added only at its first accepted one.
        const bool seen = std::any_of(known.begin(), known.end(),
                                      [&](const auto& e) { return e.get() == enemy; });
        if (seen)
            continue;
        known.emplace_back(enemy);
        added.push_back(enemy);
    }
    return added;
}

} // namespace Zerk
