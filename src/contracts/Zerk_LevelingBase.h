#pragma once

#include "platform/content/ModuleAsset.h"

namespace Zerk {

class Zerk_IngameMain;

// Experience and levels. The match calls these; the leveling module implements them.
class Zerk_LevelingBase : public ModuleAsset {
public:
    virtual void AddXp(Zerk_IngameMain& main, int xp) const = 0;
    virtual void Save() const = 0;
};

} // namespace Zerk
