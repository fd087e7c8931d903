#pragma once

#include "platform/core/Component.h"

namespace Zerk {

class Zerk_IngameMain;

// The on-screen touch controls, created at match start when the database enables them.
class Zerk_TouchscreenBase : public Component {
public:
    virtual void Setup(Zerk_IngameMain& main) = 0;
    // The controls show only while the local player is alive.
    virtual void LocalPlayerSpawned() {}
    virtual void LocalPlayerDied() {}
};

} // namespace Zerk
