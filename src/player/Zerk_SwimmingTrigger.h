#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"

namespace Zerk {

// Marks a trigger volume as water: a player whose body enters it swims until it leaves, and a
// camera inside it is under water.
class Zerk_SwimmingTrigger : public Cloneable<Zerk_SwimmingTrigger> {
public:
    Ref<Physics::Collider> col;
    // Played once at the camera when a player jumps in.
    AudioClipRef playerEnterSound;
    bool enableBouyancyForEnteringRigidbodies = false;

    void remapRefs(const RefRemap& remap) override { remap(col); }
};

} // namespace Zerk
