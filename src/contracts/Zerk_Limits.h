#pragma once

#include "platform/content/ModuleAsset.h"

namespace Zerk {

class Zerk_IngameMain;

// The ping limiter: started once per match with the room's limit, updated every frame while on.
class Zerk_PingLimitBase : public ModuleAsset {
public:
    virtual void StartRelay(Zerk_IngameMain& main, bool enabled, int pingLimit) const = 0;
    virtual void UpdateRelay(Zerk_IngameMain& main) const = 0;
};

// The idle limiter, driven the same way.
class Zerk_AfkLimitBase : public ModuleAsset {
public:
    virtual void StartRelay(Zerk_IngameMain& main, bool enabled, int afkLimit) const = 0;
    virtual void UpdateRelay(Zerk_IngameMain& main) const = 0;
};

} // namespace Zerk
