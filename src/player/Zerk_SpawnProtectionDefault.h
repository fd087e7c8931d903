#pragma once

#include "platform/content/RuntimeData.h"
#include "player/Zerk_PlayerModules.h"

namespace Zerk {

class SpawnProtectionRuntimeData : public RuntimeData {
public:
    float timeLeft = 0;
};

// A fresh player takes no damage for spawnProtectionTime seconds of play, or until it first
// moves or fires. The time does not run down while the game mode holds the players. Every copy
// follows the owner's time through the state stream, so shooters see the protected hit marker.
class Zerk_SpawnProtectionDefault : public Zerk_SpawnProtectionBase {
public:
    float spawnProtectionTime = 10;

    void CustomStart(Zerk_PlayerBehaviour& pb) const override;
    void CustomUpdate(Zerk_PlayerBehaviour& pb) const override;
    void PlayerMoved(Zerk_PlayerBehaviour& pb) const override;
    void GunFired(Zerk_PlayerBehaviour& pb) const override;
    bool CanTakeDamage(Zerk_PlayerBehaviour& pb) const override;
    const Net::FieldTable* StateFields() const override;
    void OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;
};

} // namespace Zerk
