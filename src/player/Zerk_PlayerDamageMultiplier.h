#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// On each hit collider of a player model: weapons multiply their damage by it and report its
// ragdoll part with the hit.
class Zerk_PlayerDamageMultiplier : public Cloneable<Zerk_PlayerDamageMultiplier> {
public:
    float damageMultiplier = 1;
    int ragdollId = 0;
};

} // namespace Zerk
