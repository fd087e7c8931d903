#pragma once

#include "platform/content/ModuleAsset.h"
#include "platform/core/Component.h"

#include <vector>

namespace Zerk {

class Zerk_GameModeBase;

// A bot navigation point placed in a map. Group 0 points are where bots roam.
class Zerk_BotNavPoint : public Cloneable<Zerk_BotNavPoint> {
public:
    int navPointGroupID = 0;
    std::vector<AssetRef<Zerk_GameModeBase>> gameModes;
};

} // namespace Zerk
