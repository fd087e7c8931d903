#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

#include <vector>

namespace Zerk {

// A weapon lying in the world, as the weapon manager reads it when the player looks at it: which
// weapon it is and the ammunition and attachments it carries. A drop placed in the map or made by
// a spawner is a room object of the master client; one a player dropped is that player's.
class Zerk_DropBehaviour : public Cloneable<Zerk_DropBehaviour> {
public:
    int weaponID = 0;
    int bulletsLeft = 0;
    int bulletsLeftToReload = 0;
    std::vector<int> attachments;
    // Hidden at once when the drop is picked up, before the room removes it.
    Ref<SceneObject> rendererRoot;

    void remapRefs(const RefRemap& remap) override { remap(rendererRoot); }
};

} // namespace Zerk
