#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavBakeSettings.h"

namespace Zerk {

// Placed in a map: the bots' nav mesh is made when the map loads, for an agent of this size,
// instead of when the first bot needs it (a map without one gets the default agent). Lengths are
// metres, the slope degrees.
class Zerk_BotNavMesh : public Cloneable<Zerk_BotNavMesh> {
public:
    float agentRadius = NavBakeSettings{}.agentRadius;
    float agentHeight = NavBakeSettings{}.agentHeight;
    float agentMaxClimb = NavBakeSettings{}.agentMaxClimb;
    float agentMaxSlope = NavBakeSettings{}.agentMaxSlope;

    NavBakeSettings settings() const;

protected:
    void start() override;
};

} // namespace Zerk
