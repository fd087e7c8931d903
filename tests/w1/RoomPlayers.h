#pragma once

#include "player/Zerk_PlayerBehaviour.h"
#include "support/RoomHarness.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/WeaponManagerRuntimeData.h"

namespace Zerk::Testing {

// Client `client`'s copy of the human player entity of client `owner`, or null.
inline Zerk_PlayerBehaviour* entityOf(const RoomHarness& room, int client, int owner) {
    for (auto* pb : room.runtime(client).findObjectsOfType<Zerk_PlayerBehaviour>())
        if (!pb->isBot && pb->view() && pb->view()->info().owner == room.actor(owner))
            return pb;
    return nullptr;
}

// The runtime data of the gun in the entity's hand, or null (no weapon, or not a gun simulated
// here).
inline WeaponControllerRuntimeData* gunInHand(Zerk_PlayerBehaviour& pb) {
    auto* weapons = runtimeDataAs<WeaponManagerRuntimeDataBase>(pb.customWeaponManagerData.get());
    const WeaponReference* hand = weapons ? weapons->weaponInHand() : nullptr;
    return hand ? runtimeDataAs<WeaponControllerRuntimeData>(hand->runtimeData.get()) : nullptr;
}

} // namespace Zerk::Testing
