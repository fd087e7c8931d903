#pragma once

#include "platform/content/RuntimeData.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace Zerk {

class SceneObject;
class Zerk_WeaponBase;

// One carried weapon's entry in the HUD weapon list. The HUD sets `selected` for the weapon in
// hand itself.
struct WeaponDisplayData {
    std::string sprite;
    std::string name;
    bool selected = false;
};

// One quick-use weapon's entry in the HUD (a grenade with how many are left).
struct WeaponQuickUseDisplayData {
    std::string sprite;
    std::string name;
    int amount = 0;
};

// Bar values the loadout menu shows.
struct WeaponStats {
    float damage = 0;
    float fireRate = 0;
    float recoil = 0;
    float reach = 0;
};

// Where the third-person left hand reaches for (the object's transform) while a weapon is held.
struct WeaponIKValues {
    Ref<SceneObject> leftHandIK;
    bool canUseIK = false;
};

// One carried weapon: the shared asset, its per-player state and the chosen attachments (one
// attachment index per attachment slot of the weapon; empty when it has none).
struct WeaponReference {
    const Zerk_WeaponBase* behaviour = nullptr;
    RuntimeDataSlot runtimeData;
    std::vector<int> attachments;
};

// One weapon slot of a player.
struct WeaponSlotReference {
    int selectedSlot = 0;
    // The weapon of this slot that its quick-use key uses; the slot's iteration key cycles it.
    int selectedQuickUse = 0;
    std::vector<WeaponReference> weaponsInSlot;
    // Added by a plugin or the movement module: no key selects it and death never drops it.
    bool isInjectedFromPlugin = false;
};

// How one slot index behaves, authored on the weapon manager. Input ids index the player input's
// weaponSlotUses; below 0 means no key.
struct WeaponManagerSlot {
    bool enableEquipping = true;
    int equippingInputID = -1;
    bool enableQuickUse = false;
    int quickUseInputID = -1;
    int quickUseIterationKey = -1;
};

} // namespace Zerk
