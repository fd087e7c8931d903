// The weapon manager's state stream: the desired weapon and quick use, then the weapon in hand's
// share.

#include "contracts/Zerk_WeaponBase.h"
#include "platform/core/Log.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "weapons/ModernWeaponManagerParts.h"
#include "weapons/Zerk_ModernWeaponManager.h"

namespace Zerk {

using namespace WeaponManagerParts;

// ---- state stream

void Zerk_ModernWeaponManager::OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                                                  const Net::MessageInfo& info) const {
    if (stream.isWriting()) {
        auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
        if (!d) {
            for (int i = 0; i < 4; ++i)
                stream.send(int32_t{0});
            stream.send(false);
            stream.send(false);
            return;
        }
        stream.send(int32_t{d->desiredWeapon[0]});
        stream.send(int32_t{d->desiredWeapon[1]});
        stream.send(int32_t{d->desiredQuickUse[0]});
        stream.send(int32_t{d->desiredQuickUse[1]});
        stream.send(d->quickUseInProgress);
        stream.send(d->quickUseSyncButtonWaitOver);
        if (WeaponReference* w = d->weaponInHand())
            w->behaviour->OnNetworkSerialize(pb, stream, info, w->runtimeData.get());
        return;
    }

    const WeaponIndex desired{stream.receive<int32_t>(), stream.receive<int32_t>()};
    const WeaponIndex quickUse{stream.receive<int32_t>(), stream.receive<int32_t>()};
    const bool quickUseInProgress = stream.receive<bool>();
    const bool buttonWaitOver = stream.receive<bool>();
    auto* d = runtimeDataAs<Base>(pb.customWeaponManagerData.get());
    if (!d || stream.failed())
        return;
    // Indices this copy does not have keep the previous values.
    const bool quickUseExists = quickUse == kNoWeapon || d->weaponAt(quickUse);
    if (d->weaponAt(desired))
        d->desiredWeapon = desired;
    if ((!d->weaponAt(desired) || !quickUseExists) && !d->reportedUnknownWeapon) {
        d->reportedUnknownWeapon = true;
        pb.log().warning("[Weapon Manager] Ignoring weapons ({}, {}) and ({}, {}) that {} does not "
                         "carry here",
                         desired[0], desired[1], quickUse[0], quickUse[1], pb.name());
    }
    if (quickUseExists && (!quickUseInProgress || quickUse != kNoWeapon)) {
        d->desiredQuickUse = quickUse;
        d->quickUseInProgress = quickUseInProgress;
        d->quickUseSyncButtonWaitOver = buttonWaitOver;
    }
    if (WeaponReference* w = d->weaponInHand())
        w->behaviour->OnNetworkSerialize(pb, stream, info, w->runtimeData.get());
}
} // namespace Zerk
