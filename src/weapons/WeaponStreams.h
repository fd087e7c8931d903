#pragma once

#include "platform/net/wire/StateFields.h"

#include <cstdint>

namespace Zerk {

// The weapon manager's section of the player's state stream: the weapon it is switching to and
// the quick use under way, each as (slot, index in slot).
struct WeaponManagerState {
    int32_t desiredSlot = 0;
    int32_t desiredIndex = 0;
    int32_t quickUseSlot = -1;
    int32_t quickUseIndex = -1;
    bool quickUseInProgress = false;
    bool quickUseButtonWaitOver = false;
};

// The gun in hand's section: whether its trigger is held (automatic fire on the other copies). A
// copy whose weapon in hand is not a gun skips it.
struct GunStreamState {
    bool firing = false;
};

// Slots and their entries as the content may author them; -1 is "none".
inline constexpr int32_t kMaxWeaponIndex = 255;

template <class V>
void stateFields(V& v, WeaponManagerState& s) {
    v.integer("desiredSlot", s.desiredSlot, -1, kMaxWeaponIndex);
    v.integer("desiredIndex", s.desiredIndex, -1, kMaxWeaponIndex);
    v.integer("quickUseSlot", s.quickUseSlot, -1, kMaxWeaponIndex);
    v.integer("quickUseIndex", s.quickUseIndex, -1, kMaxWeaponIndex);
    v.flag("quickUseInProgress", s.quickUseInProgress);
    v.flag("quickUseButtonWaitOver", s.quickUseButtonWaitOver);
}

template <class V>
void stateFields(V& v, GunStreamState& s) {
    v.flag("firing", s.firing);
}

const Net::FieldTable& weaponManagerFields();
const Net::FieldTable& gunStreamFields();

} // namespace Zerk
