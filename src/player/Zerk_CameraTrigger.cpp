/*
 * Passes the enter and exit events of the camera's trigger on to the player's movement module, and
 * drops them while the player or its movement is not set.
 */
#include "player/Zerk_CameraTrigger.h"

#include "platform/core/Template.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"

namespace Zerk {

void Zerk_CameraTrigger::onTriggerEnter(Physics::Collider& other) {
    if (pb && pb->movement)
        pb->movement->OnCameraTriggerEnterRelay(*pb, other);
}

void Zerk_CameraTrigger::onTriggerExit(Physics::Collider& other) {
    if (pb && pb->movement)
        pb->movement->OnCameraTriggerExitRelay(*pb, other);
}

void Zerk_CameraTrigger::remapRefs(const RefRemap& remap) {
    remap(pb);
}

} // namespace Zerk
