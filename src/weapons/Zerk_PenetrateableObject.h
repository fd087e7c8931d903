#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// On colliders that shots pass through (thin walls, fences): each passage spends `cost` of the
// shot's penetration budget.
class Zerk_PenetrateableObject : public Cloneable<Zerk_PenetrateableObject> {
public:
    int cost = 1;
};

} // namespace Zerk
