#pragma once

#include "player/Zerk_PlayerBehaviour.h"
#include "support/GameRoom.h"
#include "support/Must.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/WeaponManagerRuntimeData.h"

namespace Zerk::Testing {

// The runtime data of the gun in the entity's hand, or null (no weapon, or not a gun simulated
// here).
inline WeaponControllerRuntimeData* gunInHand(Zerk_PlayerBehaviour& pb) {
    auto* weapons = runtimeDataAs<WeaponManagerRuntimeDataBase>(pb.customWeaponManagerData.get());
    const WeaponReference* hand = weapons ? weapons->weaponInHand() : nullptr;
    return hand ? runtimeDataAs<WeaponControllerRuntimeData>(hand->runtimeData.get()) : nullptr;
}
inline WeaponControllerRuntimeData& heldGun(Zerk_PlayerBehaviour& pb) {
    return must(gunInHand(pb), "a gun in the entity's hand");
}

} // namespace Zerk::Testing
