// The weapon manager's sections of the player's state stream: the desired weapon and quick use,
// then the weapon in hand's.

#include "contracts/StateSections.h"
#include "contracts/Zerk_WeaponBase.h"
#include "platform/core/Log.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "weapons/ModernWeaponManagerParts.h"
#include "weapons/WeaponStreams.h"
#include "weapons/Zerk_ModernWeaponManager.h"

namespace Zerk {

using namespace WeaponManagerParts;

// ---- state stream

const Net::FieldTable* Zerk_ModernWeaponManager::StateFields(uint8_t id) const {
    // Any id other than these two sections gets null.
    if (id == StateSection::WeaponManager)
        return &weaponManagerFields();
    // Read whatever this copy holds: a reader in the middle of a switch skips the gun's section.
    return id == StateSection::WeaponInHand ? &gunStreamFields() : nullptr;
}

// Writing and reading keep the same order: the manager's own section first, then the section of
// the weapon in hand, which that weapon handles with its own runtime data.
void Zerk_ModernWeaponManager::OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                                                  const Net::MessageInfo& info) const {
    if (stream.isWriting()) {
        auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
        // Without controller data a default state still goes out, so the manager's section is
        // present. No gun section follows it.
        if (!d)
            return stream.writeState(weaponManagerFields(), WeaponManagerState{});
        stream.writeState(weaponManagerFields(),
                          WeaponManagerState{d->desiredWeapon[0], d->desiredWeapon[1],
                                             d->desiredQuickUse[0], d->desiredQuickUse[1],
                                             d->quickUseInProgress, d->quickUseSyncButtonWaitOver});
        if (WeaponReference* w = d->weaponInHand())
            w->behaviour->OnNetworkSerialize(pb, stream, info, w->runtimeData.get());
        return;
    }

    // The section is taken from the stream before the data is checked, so it is consumed even when
    // there is nothing to apply it to.
    const std::optional<WeaponManagerState> s =
        stream.readState<WeaponManagerState>(weaponManagerFields());
    auto* d = runtimeDataAs<Base>(pb.customWeaponManagerData.get());
    if (!d || !s)
        return;
    const WeaponIndex desired{s->desiredSlot, s->desiredIndex};
    const WeaponIndex quickUse{s->quickUseSlot, s->quickUseIndex};
    // Indices this copy does not have keep the previous values.
    const bool quickUseExists = quickUse == kNoWeapon || d->weaponAt(quickUse);
    // The desired weapon and the quick use are judged separately: an unknown index in one does not
    // hold back the other.
    if (d->weaponAt(desired))
        d->desiredWeapon = desired;
    // The flag lets one warning through for this data; later unknown indices are dropped silently.
    if ((!d->weaponAt(desired) || !quickUseExists) && !d->reportedUnknownWeapon) {
        d->reportedUnknownWeapon = true;
        pb.log().warning("[Weapon Manager] Ignoring weapons ({}, {}) and ({}, {}) that {} does not "
                         "carry here",
                         desired[0], desired[1], quickUse[0], quickUse[1], pb.name());
    }
    // The three quick use fields change together or not at all. A quick use in progress without a
    // weapon is ignored, while kNoWeapon with nothing in progress is taken and clears the request.
    if (quickUseExists && (!s->quickUseInProgress || quickUse != kNoWeapon)) {
        d->desiredQuickUse = quickUse;
        d->quickUseInProgress = s->quickUseInProgress;
        d->quickUseSyncButtonWaitOver = s->quickUseButtonWaitOver;
    }
    // This is the weapon held at this moment, which during a switch can differ from the desired
    // one just read.
    if (WeaponReference* w = d->weaponInHand())
        w->behaviour->OnNetworkSerialize(pb, stream, info, w->runtimeData.get());
}
} // namespace Zerk
