// Remote calls, callbacks and queries handed on to the weapon in hand.

#include "contracts/Zerk_WeaponBase.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "weapons/ModernWeaponManagerParts.h"
#include "weapons/Zerk_ModernWeaponManager.h"

namespace Zerk {

using namespace WeaponManagerParts;

namespace {

// The weapon asked while a quick use is under way (states 1 to 3), else the weapon in hand.
WeaponReference* activeWeapon(Base& d) {
    // quickUseStep sets state 1 as it starts the put-away and state 4 as it draws the weapon in
    // hand again, so the quick-use weapon answers from the put-away until that draw. If its slot
    // holds nothing, the weapon in hand answers.
    if (d.quickUseInProgress && d.quickUseState >= 1 && d.quickUseState <= 3)
        if (WeaponReference* q = d.weaponAt(d.desiredQuickUse))
            return q;
    return d.weaponInHand();
}

// Calls `f(weapon, runtimeData)` on the weapon in hand, with either kind of manager data.
template <class F>
void relay(Zerk_PlayerBehaviour& pb, F&& f) {
    // Base matches both the simulated and the remote data. With no data yet or no weapon in hand
    // the call is dropped and not kept for later.
    auto* d = runtimeDataAs<Base>(pb.customWeaponManagerData.get());
    if (WeaponReference* w = d ? d->weaponInHand() : nullptr)
        f(*w->behaviour, w->runtimeData.get());
}

// The same on the simulating client's data only.
template <class F>
void relayLocal(Zerk_PlayerBehaviour& pb, F&& f) {
    // On a remote copy this cast gives null, so the callback does nothing there.
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    if (WeaponReference* w = d ? d->weaponInHand() : nullptr)
        f(*w->behaviour, w->runtimeData.get());
}

// A query on the weapon in hand of the simulating client, or `fallback`.
template <class T, class F>
T ask(Zerk_PlayerBehaviour& pb, T fallback, F&& f) {
    // The type of `fallback` fixes the result type, so a float query needs a float literal such as
    // 1.0f. Remote copies get the fallback as well, even with a weapon in hand.
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    WeaponReference* w = d ? d->weaponInHand() : nullptr;
    return w ? f(*w->behaviour, w->runtimeData.get()) : fallback;
}

} // namespace

// ---- relays to the weapon in hand

void Zerk_ModernWeaponManager::NetworkSemiRPCReceived(Zerk_PlayerBehaviour& pb) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) { w.NetworkSemiRPCReceived(pb, rd); });
}

void Zerk_ModernWeaponManager::NetworkBoltActionRPCReceived(Zerk_PlayerBehaviour& pb,
                                                            int state) const {
    // The state is handed on unread; what it means is up to the weapon.
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkBoltActionRPCReceived(pb, rd, state);
    });
}

void Zerk_ModernWeaponManager::NetworkBurstRPCReceived(Zerk_PlayerBehaviour& pb,
                                                       int burstLength) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkBurstRPCReceived(pb, rd, burstLength);
    });
}

void Zerk_ModernWeaponManager::NetworkPhysicalBulletFired(Zerk_PlayerBehaviour& pb, glm::vec3 pos,
                                                          glm::vec3 dir) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        // The runtime data comes last here and in both reload calls, while the semi, bolt action,
        // burst, melee and grenade calls take it straight after the player.
        w.NetworkPhysicalBulletFired(pb, pos, dir, rd);
    });
}

void Zerk_ModernWeaponManager::NetworkReloadRPCReceived(Zerk_PlayerBehaviour& pb,
                                                        bool empty) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkReloadRPCReceived(pb, empty, rd);
    });
}

void Zerk_ModernWeaponManager::NetworkProceduralReloadRPCReceived(Zerk_PlayerBehaviour& pb,
                                                                  int stage) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkProceduralReloadRPCReceived(pb, stage, rd);
    });
}

void Zerk_ModernWeaponManager::NetworkMeleeStabRPCReceived(Zerk_PlayerBehaviour& pb, int state,
                                                           int slot) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        // The slot is only an argument for the weapon; it does not choose which weapon gets the
        // call.
        w.NetworkMeleeStabRPCReceived(pb, rd, state, slot);
    });
}

void Zerk_ModernWeaponManager::NetworkMeleeChargeRPCReceived(Zerk_PlayerBehaviour& pb, int id,
                                                             int slot) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkMeleeChargeRPCReceived(pb, rd, id, slot);
    });
}

void Zerk_ModernWeaponManager::NetworkGrenadePullPinRPCReceived(Zerk_PlayerBehaviour& pb) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkGrenadePullPinRPCReceived(pb, rd);
    });
}

void Zerk_ModernWeaponManager::NetworkGrenadeThrowRPCReceived(Zerk_PlayerBehaviour& pb) const {
    relay(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.NetworkGrenadeThrowRPCReceived(pb, rd);
    });
}

void Zerk_ModernWeaponManager::OnControllerColliderHitRelay(
    Zerk_PlayerBehaviour& pb, const Physics::ControllerHit& hit) const {
    relayLocal(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.OnControllerColliderHitCallback(pb, rd, hit);
    });
}

void Zerk_ModernWeaponManager::FallDownEffect(Zerk_PlayerBehaviour& pb,
                                              bool wasFallDamageApplied) const {
    // Tested here because relayLocal looks only at the kind of data and would not tell a bot from
    // the client's own player.
    if (pb.isBot)
        return;
    relayLocal(pb, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        w.FallDownEffect(pb, rd, wasFallDamageApplied);
    });
}

void Zerk_ModernWeaponManager::FirstThirdPersonChanged(
    Zerk_PlayerBehaviour& pb, Zerk_GameInformation::Perspective perspective) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    // Goes to the quick-use weapon while one is in use, since the weapon in hand is then put away.
    // Only one of the two is told.
    if (WeaponReference* w = d ? activeWeapon(*d) : nullptr)
        w->behaviour->FirstThirdPersonChanged(pb, perspective, w->runtimeData.get());
}

void Zerk_ModernWeaponManager::OnAnimatorIKCallback(Zerk_PlayerBehaviour& pb,
                                                    Animator* animator) const {
    // Uses the common data, so the left hand is placed on remote copies too.
    auto* d = runtimeDataAs<Base>(pb.customWeaponManagerData.get());
    if (!d || !animator)
        return;
    const float dt = static_cast<float>(pb.time().delta());
    // These defaults let go of the weapon: weight towards 0 at the fast rate of 20. Only the
    // branch below that allows a grip turns to 1, at the slower rate of 3.
    float target = 0;
    float rate = 20;
    if (WeaponReference* w = activeWeapon(*d)) {
        const WeaponIKValues ik = w->behaviour->GetIK(pb, *animator, w->runtimeData.get());
        if (ik.leftHandIK) {
            // The goal is set even when the grip is not allowed, so the hand keeps following the
            // weapon while its weight fades out.
            const Transform& hand = ik.leftHandIK->transform();
            animator->setIKPosition(IKGoal::LeftHand, hand.position());
            animator->setIKRotation(IKGoal::LeftHand, hand.rotation());
            // A switch releases the hand whatever the weapon says, because the weapon is being put
            // away or drawn.
            if (!d->switchInProgress && ik.canUseIK) {
                target = 1;
                rate = 3;
            }
        }
    }
    // Moves part of the way each frame. With a delta of 0.02, a grip goes from 0 to 0.06 and a
    // release from 1 to 0.6. The cap matters on long frames: a delta of 0.1 at rate 20 would give
    // 2 and overshoot the target.
    d->leftHandIKWeight = glm::mix(d->leftHandIKWeight, target, glm::min(dt * rate, 1.0f));
    // Written even without a weapon, so the hand eases off instead of keeping its last weight.
    animator->setIKPositionWeight(IKGoal::LeftHand, d->leftHandIKWeight);
    animator->setIKRotationWeight(IKGoal::LeftHand, d->leftHandIKWeight);
}

int Zerk_ModernWeaponManager::WeaponState(Zerk_PlayerBehaviour& pb) const {
    // With no weapon to ask the result is 0, which callers cannot tell from a weapon that reports
    // 0 itself.
    return ask(pb, 0,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.WeaponState(pb, rd); });
}

bool Zerk_ModernWeaponManager::ForceIntoFirstPerson(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, false, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        return w.ForceIntoFirstPerson(pb, rd);
    });
}

float Zerk_ModernWeaponManager::AimInTime(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, 0.5f,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.AimInTime(pb, rd); });
}

int Zerk_ModernWeaponManager::WeaponType(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, 0,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.GetWeaponType(pb, rd); });
}

bool Zerk_ModernWeaponManager::IsAiming(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, false,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.IsWeaponAiming(pb, rd); });
}

float Zerk_ModernWeaponManager::CurrentMovementMultiplier(Zerk_PlayerBehaviour& pb) const {
    // The fallback of 1 leaves speed unchanged when used as a factor, so a player with empty hands
    // moves normally.
    return ask(pb, 1.0f, [&](const Zerk_WeaponBase& w, RuntimeData* rd) {
        return w.SpeedMultiplier(pb, rd);
    });
}

float Zerk_ModernWeaponManager::CurrentSensitivity(Zerk_PlayerBehaviour& pb) const {
    return ask(pb, 1.0f,
               [&](const Zerk_WeaponBase& w, RuntimeData* rd) { return w.Sensitivity(pb, rd); });
}

bool Zerk_ModernWeaponManager::CanRun(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    // A switch in progress blocks running unless switching while running is allowed. That includes
    // the draw after a pickup into the hand, which replaceOwned marks as a switch. Without
    // simulated data nothing blocks it.
    return !d || allowSwitchingWhileRunning || !d->switchInProgress;
}

std::optional<WeaponIndex>
Zerk_ModernWeaponManager::GetCurrentlySelectedWeapon(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    // Empty only when there is no simulated data. It does not look at hasWeaponInHand, so an index
    // is no proof that a weapon is held.
    return d ? std::optional<WeaponIndex>(d->currentWeapon) : std::nullopt;
}

std::optional<WeaponIndex>
Zerk_ModernWeaponManager::GetCurrentlyDesiredWeapon(Zerk_PlayerBehaviour& pb) const {
    auto* d = runtimeDataAs<Controller>(pb.customWeaponManagerData.get());
    // Differs from the selected weapon from the moment of the choice until the put-away ends.
    // While {0, 0} is put away for {1, 0}, this gives {1, 0} and the selected one is still {0, 0}.
    return d ? std::optional<WeaponIndex>(d->desiredWeapon) : std::nullopt;
}
} // namespace Zerk
