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

// How often a weapon can hit one player at most: shots a second and the hits of one shot (its
// pellets). A blast hits once for each of the player's hit zones in its reach, so a blasting
// weapon's shot hits up to `hitsPerShot` times the player's hit zones.
struct WeaponHitRate {
    float shotsPerSecond = 0;
    int hitsPerShot = 1;
    bool blast = false;

    // One shot every `interval` seconds. An authored interval of (nearly) nothing fires once a
    // frame: it counts as 1/250 s, so that the bound stays finite.
    static WeaponHitRate every(float interval, int hitsPerShot = 1, bool blast = false) {
        const float shortest = 1.0f / 250.0f;
        return {1.0f / (interval > shortest ? interval : shortest), hitsPerShot, blast};
    }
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
