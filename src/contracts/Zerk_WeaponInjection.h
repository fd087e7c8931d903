#pragma once

#include "platform/content/ModuleAsset.h"

#include <vector>

namespace Zerk {

class Zerk_PlayerBehaviourBase;
class Zerk_WeaponBase;

// One weapon handed to a player from outside the loadout, with its attachment choice per slot.
struct WeaponAttachmentBundle {
    AssetRef<Zerk_WeaponBase> weapon;
    std::vector<int> attachments;
};

// The weapons of one extra slot, in order.
struct WeaponsFromPlugin {
    std::vector<WeaponAttachmentBundle> weaponsInSlot;
};

// Anything that may add weapons to a player: the plugins and the movement module. The weapon
// manager asks each when it sets a player's weapons up; an injector must answer the same for
// every copy of a player, since remote copies build the same slots.
class Zerk_WeaponInjection : public ModuleAsset {
public:
    virtual WeaponsFromPlugin WeaponsToInjectIntoWeaponManager(Zerk_PlayerBehaviourBase&) const {
        return {};
    }
    // Where the injected slot went; told on the simulating client only.
    virtual void ReportSlotOfInjectedWeapons(Zerk_PlayerBehaviourBase&,
                                             int /*slotWhereTheyWereInjected*/) const {}
};

} // namespace Zerk
