/*
 * Counts down a player's invulnerability after a spawn and answers whether damage may land.
 * CustomStart puts the remaining seconds in the player's runtime-data slot, CustomUpdate lowers
 * them, and moving or firing sets them to zero. The stream section carries the same number to
 * other copies, so CanTakeDamage answers there from the received value. The module itself holds
 * only the setting; a player without data counts as unprotected.
 */
#include "player/Zerk_SpawnProtectionDefault.h"

#include "contracts/StateSections.h"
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
    // With no match or no game mode there is nothing to wait for, so the countdown runs.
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
    // The HUD uses the same 0.1 second limit as CanTakeDamage, so the display ends when damage
    // begins to count.
    if (!pb.isBot && pb.main && pb.main->hud)
        pb.main->hud->UpdateSpawnProtection(d->timeLeft > 0.1f, d->timeLeft);
}

void Zerk_SpawnProtectionDefault::PlayerMoved(Zerk_PlayerBehaviour& pb) const {
    SpawnProtectionRuntimeData* d = dataOf(pb);
    // Input given while the mode holds the players does not use up the protection.
    if (d && modeAllowsControl(pb))
        d->timeLeft = 0;
}

void Zerk_SpawnProtectionDefault::GunFired(Zerk_PlayerBehaviour& pb) const {
    PlayerMoved(pb);
}

bool Zerk_SpawnProtectionDefault::CanTakeDamage(Zerk_PlayerBehaviour& pb) const {
    const SpawnProtectionRuntimeData* d = dataOf(pb);
    // At 0.15 seconds left a hit is still refused; at 0.1 it counts.
    return !d || d->timeLeft <= 0.1f;
}

namespace {

struct ProtectionState {
    float timeLeft = 0;
};

template <class V, class S>
void stateFields(V& v, S& s) {
    v.number("timeLeft", s.timeLeft, 0.0, 600.0, 0.01);
}

const Net::FieldTable& protectionFields() {
    static const Net::FieldTable table =
        Net::declareFields<ProtectionState>(StateSection::SpawnProtection, "Spawn Protection");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_SpawnProtectionDefault::StateFields() const {
    return &protectionFields();
}

void Zerk_SpawnProtectionDefault::OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                                                     const Net::MessageInfo&) const {
    if (stream.isWriting()) {
        const SpawnProtectionRuntimeData* d = dataOf(pb);
        return stream.writeState(protectionFields(), ProtectionState{d ? d->timeLeft : 0.0f});
    }
    const std::optional<ProtectionState> p = stream.readState<ProtectionState>(protectionFields());
    if (!p)
        return;
    SpawnProtectionRuntimeData* d = dataOf(pb);
    // A copy whose slot is still empty gets its data here, so the received time is not lost.
    if (!d) {
        auto made = std::make_unique<SpawnProtectionRuntimeData>();
        // The raw pointer is taken before the move empties `made`.
        d = made.get();
        pb.customSpawnProtectionData = std::move(made);
    }
    d->timeLeft = p->timeLeft;
}

} // namespace Zerk
