#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// The auto-respawn panel.
class Zerk_AutoSpawnSystemBase : public Component {
public:
    virtual void LocalPlayerSpawned() = 0;
    virtual void LocalPlayerDied() = 0;
    // The pause menu opened: close without spawning.
    virtual void Interruption() = 0;
};

} // namespace Zerk
