#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// The player entity as the match controller uses it: it takes control right after the local
// player was instantiated, and kills itself when the local player changes team.
class Zerk_PlayerBehaviourBase : public Component {
public:
    virtual void TakeControl() = 0;
    virtual void Suicide() = 0;
};

} // namespace Zerk
