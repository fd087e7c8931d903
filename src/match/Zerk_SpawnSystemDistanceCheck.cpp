/*
 * Decides whether a spawn point is clear by collecting the colliders in a sphere around it and
 * looking for a player behaviour on or above each. Both public checks only supply a team and a
 * teammate radius; isFree() does the search and stops at the first blocker.
 */
#include "match/Zerk_SpawnSystemDistanceCheck.h"

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_Player.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

namespace Zerk {

bool Zerk_SpawnSystemDistanceCheck::isFree(Zerk_IngameMain& main, const Transform& spawnPoint,
                                           int team, float teammateRadius) const {
    const bool teams =
        main.currentGameModeBehaviour && main.currentGameModeBehaviour->isTeamGameMode;
    const glm::vec3 at = spawnPoint.position();
    Scene* scene = spawnPoint.object().scene();
    // A point outside any scene has no physics world to search, so nothing can block it.
    if (!scene)
        return true;
    auto& world = Physics::World::of(*scene);
    for (const Ref<Physics::Collider>& collider :
         world.overlapSphere(at, distance, spawnLayersCheckForOtherPlayers)) {
        if (!collider)
            continue;
        const auto* entity = collider->getComponentInParent<Zerk_PlayerBehaviourBase>();
        if (!entity)
            continue;
        // Without team play the team numbers are not compared, so whoever is in the sphere blocks.
        if (!teams || entity->myTeam != team)
            return false;
        // Measured to the entity's own position, not its collider: with a radius of 1, a teammate
        // 0.8 units away blocks and one 3 units away does not.
        if (teammateRadius > 0 &&
            glm::distance(entity->transform().position(), at) < teammateRadius)
            return false;
    }
    return true;
}

bool Zerk_SpawnSystemDistanceCheck::CheckSpawnPosition(Zerk_IngameMain& main,
                                                       const Transform& spawnPoint,
                                                       const Net::Player& spawningPlayer) const {
    // A player without a readable team counts as having none.
    const int team =
        Zerk_NetPlayerExtensions::intProperty(spawningPlayer, PlayerKeys::team).value_or(kNoTeam);
    // Radius 0 switches the teammate test off.
    return isFree(main, spawnPoint, team, 0);
}

bool Zerk_SpawnSystemDistanceCheck::CheckSpawnPosition(Zerk_IngameMain& main,
                                                       const Transform& spawnPoint,
                                                       const Zerk_Bot& bot) const {
    return isFree(main, spawnPoint, bot.team, 1);
}

} // namespace Zerk
