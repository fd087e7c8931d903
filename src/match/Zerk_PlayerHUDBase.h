#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// The local player's HUD, as the match controller drives it.
class Zerk_PlayerHUDBase : public Component {
public:
    virtual void SetVisibility(bool visible) = 0;
    virtual void SetWaitingStatus(bool isWaiting) = 0;
    virtual void DisplayHitmarker() = 0;
};

} // namespace Zerk
