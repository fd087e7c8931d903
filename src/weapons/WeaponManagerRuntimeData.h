#pragma once

#include "contracts/WeaponRecords.h"
#include "platform/content/RuntimeData.h"
#include "platform/physics/PhysicsTypes.h"

#include <array>
#include <optional>
#include <vector>

namespace Zerk {

// (slot, index in slot).
using WeaponIndex = std::array<int, 2>;
inline constexpr WeaponIndex kNoWeapon{-1, -1};

// The weapon-manager state both kinds of runtime data share: the slots, the switch machine and
// the quick-use machine.
struct WeaponManagerRuntimeDataBase : RuntimeData {
    WeaponIndex currentWeapon{0, 0};
    WeaponIndex desiredWeapon{0, 0};
    bool quickUseInProgress = false;
    WeaponIndex desiredQuickUse = kNoWeapon;
    int quickUseState = 0;
    double quickUseOverAt = 0;
    bool quickUseSyncButtonWaitOver = false;
    std::vector<WeaponSlotReference> weaponsInUse;
    bool switchInProgress = false;
    double switchNextEnd = 0;
    // 0 putting away, 1 drawing.
    int switchPhase = 0;
    float leftHandIKWeight = 0;
    // False when no slot could be drawn: nothing is in hand.
    bool hasWeaponInHand = false;
    // A state stream named a weapon this copy does not have (logged once).
    bool reportedUnknownWeapon = false;

    // The weapon at `index`, or null when that slot or index does not exist.
    WeaponReference* weaponAt(const WeaponIndex& index);
    const WeaponReference* weaponAt(const WeaponIndex& index) const;
    WeaponReference* weaponInHand() { return hasWeaponInHand ? weaponAt(currentWeapon) : nullptr; }
};

// A player simulated on this client: the local player, or a bot on the master client.
struct WeaponManagerControllerRuntimeData : WeaponManagerRuntimeDataBase {
    // Set by PluginSelectWeapon: the slot keys are ignored.
    bool isDesiredWeaponLocked = false;
    // Last seen state of each weapon key, for edge detection.
    std::vector<bool> lastInputIDs;
    bool lastDropWeapon = false;
    std::optional<Physics::RayHit> hit;
};

// A remote copy: it follows the owner's state stream and remote calls.
struct WeaponManagerControllerOthersRuntimeData : WeaponManagerRuntimeDataBase {};

} // namespace Zerk
