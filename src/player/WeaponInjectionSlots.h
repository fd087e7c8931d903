#pragma once

#include "contracts/Zerk_WeaponInjection.h"

#include <vector>

namespace Zerk {

class Zerk_PlayerBehaviour;

// One extra weapon slot handed to a player, and who handed it.
struct InjectedWeaponSlot {
    const Zerk_WeaponInjection* injector = nullptr;
    WeaponsFromPlugin weapons;
};

// What the weapon manager adds after a player's loadout slots: the answer of every plugin of the
// game database in order, then the movement module's, each non-empty answer one slot.
std::vector<InjectedWeaponSlot> collectInjectedWeapons(Zerk_PlayerBehaviour& pb);
// Tells each injector where its slot went, the first at `firstSlot`. Only the client that
// simulates the player does this.
void reportInjectedSlots(Zerk_PlayerBehaviour& pb, const std::vector<InjectedWeaponSlot>& slots,
                         int firstSlot);

} // namespace Zerk
