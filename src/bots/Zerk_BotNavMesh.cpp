/*
 * Offers the component's agent fields as bake settings. start only triggers the bake, which looks
 * up a component of this type and calls settings() itself.
 */
#include "bots/Zerk_BotNavMesh.h"

#include "bots/SceneNavMesh.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace Zerk {

NavBakeSettings Zerk_BotNavMesh::settings() const {
    NavBakeSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    return s;
}

void Zerk_BotNavMesh::start() {
    if (Scene* scene = object().scene())
        sceneNavMesh(*scene, runtime());
}

} // namespace Zerk
