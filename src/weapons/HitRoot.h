#pragma once

#include "platform/core/SceneObject.h"

namespace Zerk {

// The top of an object's hierarchy: where a hit collider's player, drop or shooter is found.
inline SceneObject& rootOf(SceneObject& object) {
    SceneObject* o = &object;
    while (o->parent())
        o = o->parent();
    return *o;
}

} // namespace Zerk
