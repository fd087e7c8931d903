#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"

namespace Zerk {

class Zerk_PlayerBehaviour;

// On the trigger collider of a player's camera: tells the movement what the head is in (water).
class Zerk_CameraTrigger : public Cloneable<Zerk_CameraTrigger>, public Physics::PhysicsListener {
public:
    Ref<Zerk_PlayerBehaviour> pb;

    void onTriggerEnter(Physics::Collider& other) override;
    void onTriggerExit(Physics::Collider& other) override;
    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
