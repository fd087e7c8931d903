#include "player/Zerk_SpawnProtectionDefault.h"

#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Runtime.h"
#include "player/Zerk_PlayerBehaviour.h"

#include <cmath>

namespace Zerk {

namespace {

SpawnProtectionRuntimeData* dataOf(const Zerk_PlayerBehaviour& pb) {
    return runtimeDataAs<SpawnProtectionRuntimeData>(pb.customSpawnProtectionData.get());
}

// Before the match starts the game mode holds everybody; protection waits for it.
bool modeAllowsControl(const Zerk_PlayerBehaviour& pb) {
    if (!pb.main || !pb.main->currentGameModeBehaviour)
        return true;
    return pb.main->currentGameModeBehaviour->CanControlPlayer(*pb.main);
}

} // namespace

void Zerk_SpawnProtectionDefault::CustomStart(Zerk_PlayerBehaviour& pb) const {
    auto data = std::make_unique<SpawnProtectionRuntimeData>();
    data->timeLeft = spawnProtectionTime;
    pb.customSpawnProtectionData = std::move(data);
}

void Zerk_SpawnProtectionDefault::CustomUpdate(Zerk_PlayerBehaviour& pb) const {
    SpawnProtectionRuntimeData* d = dataOf(pb);
    if (!d)
        return;
    if (d->timeLeft > 0 && modeAllowsControl(pb))
        d->timeLeft -= static_cast<float>(pb.time().delta());
    if (!pb.isBot && pb.main && pb.main->hud)
        pb.main->hud->UpdateSpawnProtection(d->timeLeft > 0.1f, d->timeLeft);
}

void Zerk_SpawnProtectionDefault::PlayerMoved(Zerk_PlayerBehaviour& pb) const {
    SpawnProtectionRuntimeData* d = dataOf(pb);
    if (d && modeAllowsControl(pb))
        d->timeLeft = 0;
}

void Zerk_SpawnProtectionDefault::GunFired(Zerk_PlayerBehaviour& pb) const {
    PlayerMoved(pb);
}

bool Zerk_SpawnProtectionDefault::CanTakeDamage(Zerk_PlayerBehaviour& pb) const {
    const SpawnProtectionRuntimeData* d = dataOf(pb);
    return !d || d->timeLeft <= 0.1f;
}

void Zerk_SpawnProtectionDefault::OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                                                     const Net::MessageInfo& info) const {
    if (stream.isWriting()) {
        const SpawnProtectionRuntimeData* d = dataOf(pb);
        stream.send(d ? d->timeLeft : 0.0f);
        return;
    }
    const float timeLeft = stream.receive<float>();
    if (stream.failed() || !std::isfinite(timeLeft)) {
        pb.log().warning("[Spawn Protection] Dropped a malformed time of entity {}.", info.viewId);
        return;
    }
    SpawnProtectionRuntimeData* d = dataOf(pb);
    if (!d) {
        auto made = std::make_unique<SpawnProtectionRuntimeData>();
        d = made.get();
        pb.customSpawnProtectionData = std::move(made);
    }
    d->timeLeft = timeLeft;
}

} // namespace Zerk
