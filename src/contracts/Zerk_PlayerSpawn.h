#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

namespace Zerk {

class Zerk_GameModeBase;

// A spawn point placed in a map, in a group (a team's side) and for the modes that use it.
class Zerk_PlayerSpawn : public Cloneable<Zerk_PlayerSpawn> {
public:
    int spawnGroupID = 0;
    std::vector<AssetRef<Zerk_GameModeBase>> gameModes;
};

// One group of spawn points, collected by the game mode's setup.
struct InternalSpawns {
    std::vector<Ref<Zerk_PlayerSpawn>> spawns;
};

} // namespace Zerk
