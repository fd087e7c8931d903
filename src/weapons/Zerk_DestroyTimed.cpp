/*
 * Schedules its object's destruction, destroyAfter seconds ahead, upon creation.
 */
#include "weapons/Zerk_DestroyTimed.h"

#include "platform/core/Runtime.h"

namespace Zerk {

void Zerk_DestroyTimed::onCreate() {
    runtime().destroy(object(), destroyAfter);
}

} // namespace Zerk
