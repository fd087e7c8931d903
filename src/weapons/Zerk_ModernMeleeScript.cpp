/*
 * Runs melee attacks for the locally simulated player and plays their remote echoes. Held or
 * pressed input, or a quick use, starts the Attack routine, which winds up, sweeps a box along the
 * view in strike, then plays and announces the phase that fits the result. Knife data carries the
 * cooldown and charge state between updates and routines, so a routine that has waited must check
 * that the player and the data are still alive. Other clients receive only a code and a slot, and
 * use them to look up the sound in their own settings.
 */
#include "weapons/Zerk_ModernMeleeScript.h"

#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/NetworkObjects.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/IZerkDamageable.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerDamageMultiplier.h"
#include "player/Zerk_PlayerModules.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "weapons/GunPresentation.h"
#include "weapons/HitRoot.h"
#include "weapons/WeaponHits.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

namespace Zerk {

namespace {

using Knife = MeleeControllerRuntimeData;
using KnifeOthers = MeleeControllerOthersRuntimeData;
using Type = Zerk_ModernMeleeScript::AttackType;

// What a strike found, in the order of the remote calls' codes.
enum class Result { Miss, Player, Object };

double now(const Zerk_PlayerBehaviour& pb) {
    return pb.time().now();
}

// The attack's strike and its damage, whichever of the two kinds it is.
struct Strike {
    // A reference into the weapon's settings, not a copy, so a Strike is valid only as long as the
    // weapon whose settings it was built from.
    const MeleeAttack& attack;
    float damage;

    const MeleePhase& result(Result r) const {
        // Indexed by Result, so the order here has to follow the enum: Miss, Player, Object.
        // Swapping two entries would play the wrong phase and apply its time as the cooldown.
        const MeleePhase* phases[] = {&attack.miss, &attack.hit, &attack.hitObject};
        return *phases[static_cast<int>(r)];
    }
};

// Progress matters only for a charge, where it blends between the two damage values: with 40 at
// the start and 100 fully charged, a progress of 0.5 deals 70. A stab ignores it, which is why its
// callers simply pass 0.
Strike strikeOf(const AttackSettings& s, bool charge, float progress) {
    if (!charge)
        return {s.stab, s.stabDamage};
    return {s.charge, lerp(s.chargeDamageStart, s.chargeDamageCharged, progress)};
}

// The code a result travels as: a stab's state 1 to 3, a charge's id 2 to 4.
int resultCode(Result r, bool charge) {
    // The numbers leave room for the phases before the strike: a stab uses 0 for its wind-up, a
    // charge uses 0 for charging and 1 for its wind-up. A struck player is therefore 2 for a stab
    // and 3 for a charge. The sound tables in the two network receivers rely on the same
    // numbering.
    static constexpr int stab[] = {1, 2, 3};
    static constexpr int chargeIds[] = {2, 3, 4};
    return (charge ? chargeIds : stab)[static_cast<int>(r)];
}

// The remote call of the phase and the third-person model's animation, here.
void announce(Zerk_PlayerBehaviour& pb, bool charge, int code, int slot) {
    // Without a network view the call is skipped, but the local third-person model still animates.
    // The slot travels along because the receiver needs it to find the right attack settings.
    if (NetworkView* view = pb.view())
        view->rpc(charge ? "MeleeChargeNetwork" : "MeleeStabNetwork", Net::RpcTarget::Others,
                  {int32_t{code}, int32_t{slot}});
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->PlayMeleeAnimation(charge ? 1 : 0, code);
}

// Falls back to the player's own transform when there is no camera, so a strike has an origin and
// a direction either way.
const Transform& cameraOf(const Zerk_PlayerBehaviour& pb) {
    return pb.playerCameraTransform ? pb.playerCameraTransform->transform() : pb.transform();
}

// The box sweep along the view and what it does to each thing it meets, nearest first.
Result strike(Zerk_PlayerBehaviour& pb, const Strike& s, int gunID) {
    if (!pb.scene())
        return Result::Miss;
    const Transform& camera = cameraOf(pb);
    const glm::vec3 forward = camera.forward();
    const MeleeAttack& attack = s.attack;
    // The sweep starts half the reach behind the camera and covers the full reach: with a reach of
    // 2 the centre of the box travels from 1 behind the eye to 1 in front of it. The box's half
    // extents add to that at both ends.
    const glm::vec3 from = camera.position() - forward * (attack.reach / 2);
    std::vector<Physics::RayHit> hits =
        Physics::World::of(*pb.scene())
            .boxCastAll(from, attack.halfExtents, forward, lookRotation(forward), attack.reach,
                        pb.weaponHitLayers, Physics::TriggerMode::Collide);
    const glm::vec3 eye = camera.position();
    // The loop below takes its result from the first hit it handles and spends the penetration
    // budget in this order, so sorting is essential. Distances are taken from the eye, not from
    // the start of the sweep, which lies behind it.
    std::stable_sort(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
        return glm::distance(eye, a.point) < glm::distance(eye, b.point);
    });
    // Compared by root object, so that every collider in the attacker's own hierarchy is ignored;
    // the sweep begins behind the camera and can easily meet them.
    SceneObject& ownRoot = rootOf(pb.object());
    const glm::vec3 rootAt = ownRoot.transform().position();
    const Zerk_GameModeBase* mode = pb.main ? pb.main->currentGameModeBehaviour : nullptr;
    // What is left to spend on penetrable objects. With a power of 3 and two walls costing 2 each,
    // the first leaves 1 and the second ends the sweep, though the second is still handled as a
    // hit before the loop stops.
    int budget = attack.penetrationPower;
    bool penetrated = false;
    Result result = Result::Miss;
    std::vector<const Zerk_PlayerBehaviour*> struck;
    for (const Physics::RayHit& hit : hits) {
        if (!hit.collider || &rootOf(hit.object()) == &ownRoot)
            continue;
        SceneObject& object = hit.object();
        if (const auto* zone = object.getComponent<Zerk_PlayerDamageMultiplier>()) {
            Zerk_PlayerBehaviour* victim = victimOf(object);
            // A hit zone without a victim neither stops the sweep nor costs any budget.
            if (!victim)
                continue;
            // One blow per victim, by the first of its hit zones the sweep meets.
            if (std::find(struck.begin(), struck.end(), victim) != struck.end())
                continue;
            struck.push_back(victim);
            // Without a game mode everybody counts as an enemy. A player who is no enemy takes no
            // damage and gives no hitmarker, but still counts as a struck player for the result
            // and can still stop the blade.
            if (!mode || mode->ArePlayersEnemies(pb, *victim)) {
                // Read before the damage is dealt, so the hitmarker shows the victim's state at
                // the moment of the blow. A protected victim gets no damage, yet the attacker
                // still sees a marker, of the protected kind.
                const bool protectedNow = !takesDamageNow(*victim);
                if (!protectedNow)
                    victim->LocalDamage(s.damage * zone->damageMultiplier, gunID, rootAt, forward,
                                        attack.ragdollForce, hit.point, zone->ragdollId, pb.isBot,
                                        pb.id());
                showHitmarker(pb, protectedNow);
            }
            // Once something has been penetrated the result stays as it was, so a wall pierced on
            // the way to a player is still reported as Object, although that player takes damage.
            if (!penetrated)
                result = Result::Player;
        } else if (!penetrated) {
            // Reached only before the first penetration: objects behind a pierced one get no
            // impact effect and no damage, while players behind it are still struck.
            const int material = materialOf(object);
            showImpact(pb.main.get(), pb.runtime(), hit.point, hit.normal, material, &object);
            if (NetworkView* view = pb.view())
                view->rpc("WeaponRaycastHit", Net::RpcTarget::Others,
                          {toNet(hit.point), toNet(hit.normal), int32_t{material}});
            // Not everything solid can be damaged. The hitmarker appears only if the target's
            // LocalDamage returns true, but the result is Object in either case.
            IZerkDamageable* target = damageableOf(object);
            if (target && target->LocalDamage(s.damage, gunID, rootAt, forward, attack.ragdollForce,
                                              hit.point, pb.isBot, pb.id()))
                showHitmarker(pb);
            result = Result::Object;
        }
        // Applies to players and objects alike: whatever has no penetration component ends the
        // sweep, as does one that costs more than the remaining budget. A cost equal to the budget
        // still passes, leaving 0.
        const auto* wall = object.getComponent<Zerk_MeleePenetrateableObject>();
        if (!wall || wall->cost > budget)
            break;
        budget -= wall->cost;
        penetrated = true;
    }
    return result;
}

} // namespace

Zerk_ModernMeleeScript::Zerk_ModernMeleeScript() {
    weaponType = "Melee";
    thirdPersonAnimType = "Melee";
}

// Slot 0 is primary, 1 secondary and 2 quick use; the same numbers go over the network. The local
// attack code dereferences the result unchecked, so it must pass one of these three, while the
// network receivers test for null because their slot comes from another client.
const AttackSettings* Zerk_ModernMeleeScript::settingsOf(int slot) const {
    switch (slot) {
    case 0:
        return &primaryAttackSettings;
    case 1:
        return &secondaryAttackSettings;
    case 2:
        return &quickAttackSettings;
    default:
        return nullptr;
    }
}

RuntimeDataSlot Zerk_ModernMeleeScript::SetupFirstPerson(Zerk_PlayerBehaviour& pb,
                                                         const std::vector<int>&) const {
    auto data = std::make_unique<Knife>();
    Handheld::setupFirstPerson(pb, *this, *this, *data);
    return data;
}

void Zerk_ModernMeleeScript::SetupThirdPerson(Zerk_PlayerBehaviour& pb, const Zerk_WeaponBase*,
                                              RuntimeData* rd, const std::vector<int>&) const {
    if (Knife* data = runtimeDataAs<Knife>(rd))
        data->tpRenderer = Handheld::setupThirdPerson(pb, *this, *data, !pb.isBot);
}

RuntimeDataSlot Zerk_ModernMeleeScript::SetupThirdPersonOthers(Zerk_PlayerBehaviour& pb,
                                                               const Zerk_WeaponBase*,
                                                               const std::vector<int>&) const {
    // Remote copies carry KnifeOthers, the type requested by the methods ending in Others and by
    // the two network receivers. The methods for the local player request Knife instead.
    auto data = std::make_unique<KnifeOthers>();
    data->tpRenderer = Handheld::setupThirdPerson(pb, *this, *data, false);
    return data;
}

bool Zerk_ModernMeleeScript::CanBeSelected(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    // One usable attack is enough, and the quick attack does not count: a knife with only a quick
    // attack cannot be held in hand but can still be used through its slot.
    return runtimeDataAs<Knife>(rd) &&
           (primaryAttack != AttackType::None || secondaryAttack != AttackType::None);
}

bool Zerk_ModernMeleeScript::SupportsQuickUse(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    return runtimeDataAs<Knife>(rd) && quickAttack != AttackType::None;
}

bool Zerk_ModernMeleeScript::GetWeaponDisplayData(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                                  WeaponDisplayData& out) const {
    if (!CanBeSelected(pb, rd))
        return false;
    out.sprite = weaponHudPicture;
    out.name = weaponName;
    return true;
}

bool Zerk_ModernMeleeScript::GetWeaponQuickUseDisplayData(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                                          WeaponQuickUseDisplayData& out) const {
    if (!SupportsQuickUse(pb, rd))
        return false;
    out.sprite = weaponQuickUsePicture;
    out.name = weaponName;
    // A fixed amount, since no attack uses the knife up.
    out.amount = 1;
    return true;
}

// ---- the attacks

void Zerk_ModernMeleeScript::chargeInput(Zerk_PlayerBehaviour& pb, Knife& data, int slot, bool held,
                                         bool& chargingThis, bool otherCharging) const {
    // Only one slot may charge at a time. If both buttons go down in the same update, the primary
    // is handled first and has already set its flag when the secondary gets here.
    if (otherCharging)
        return;
    const AttackSettings& s = *settingsOf(slot);
    // Releasing the button strikes with the progress reached so far, however small. The cooldown
    // is not tested here, since it was already over when the charge began.
    if (!held && data.isCharging && chargingThis) {
        if (Scene* scene = pb.scene())
            Zerk_ModuleRoutineHelper::of(*scene).run(Attack(*this, Ref<Zerk_PlayerBehaviour>(pb),
                                                            data.liveness(), data, slot, true,
                                                            data.chargingProgress));
        data.isCharging = false;
        chargingThis = false;
    } else if (held && now(pb) > data.nextActionPossibleAt) {
        // The first update only starts the animation, the sound and the remote call; progress
        // grows from the next update on. With a charge time of 2 seconds and updates of 0.5
        // seconds it gains 0.25 each time and is full after four more. No new press is needed, so
        // a button held through the cooldown begins charging as soon as that ends.
        if (!data.isCharging) {
            if (!pb.isBot) {
                Handheld::play(data.renderer, s.charging.animation);
                playOnce(data.sounds.get(), s.charging.sound);
            }
            announce(pb, true, 0, slot);
        } else if (data.chargingProgress < 1 && s.charging.time > 0) {
            data.chargingProgress =
                std::min(1.0f, data.chargingProgress +
                                   static_cast<float>(pb.time().delta()) / s.charging.time);
        } else if (data.chargingProgress < 1) {
            data.chargingProgress = 1; // no charge time: charged at once
        }
        data.isCharging = true;
        chargingThis = true;
    }
}

void Zerk_ModernMeleeScript::CalculateWeaponUpdate(Zerk_PlayerBehaviour& pb,
                                                   RuntimeData* rd) const {
    Knife* data = runtimeDataAs<Knife>(rd);
    if (!data)
        return;
    data->isSelectedAndReady = true;
    // While the player has no control the whole block is skipped, so a charge keeps its progress
    // and the remembered buttons stay as they were. A charge button let go in the meantime
    // releases its strike on the first update with control.
    if ((ZerkScreen::of(pb.runtime()).lockCursor || pb.isBot) && pb.canControlPlayer) {
        const bool lmb = pb.input.lmb;
        const bool rmb = pb.input.rmb;
        auto stab = [&](int slot, bool pressed, bool last) {
            // A stab needs a fresh press: holding the button does not repeat it, and a press made
            // during the cooldown is lost, because the button is remembered as down by the time
            // the cooldown ends. A charge in the other slot also blocks it.
            if (pressed && !last && now(pb) > data->nextActionPossibleAt && !data->isCharging)
                if (Scene* scene = pb.scene())
                    Zerk_ModuleRoutineHelper::of(*scene).run(
                        Attack(*this, Ref<Zerk_PlayerBehaviour>(pb), data->liveness(), *data, slot,
                               false, 0));
        };
        if (primaryAttack == AttackType::Charge)
            chargeInput(pb, *data, 0, lmb, data->chargingPrimary, data->chargingSecondary);
        else if (primaryAttack == AttackType::Stab)
            stab(0, lmb, data->lastLmb);
        if (secondaryAttack == AttackType::Charge)
            chargeInput(pb, *data, 1, rmb, data->chargingSecondary, data->chargingPrimary);
        else if (secondaryAttack == AttackType::Stab)
            stab(1, rmb, data->lastRmb);
        data->lastLmb = lmb;
        data->lastRmb = rmb;
    }
    if (!pb.isBot && pb.main && pb.main->hud)
        pb.main->hud->DisplayAmmo(0, 0, false);
}

// The knife and the data are plain references held across waits. The life token comes from the
// data and tells whether it still exists, so it has to be checked together with the player after
// each wait before either is touched. The knife itself must outlive the routine.
Routine Zerk_ModernMeleeScript::Attack(const Zerk_ModernMeleeScript& knife,
                                       Ref<Zerk_PlayerBehaviour> pb,
                                       std::shared_ptr<const Liveness> life, Knife& data, int slot,
                                       bool charge, float progress) {
    const Strike s = strikeOf(*knife.settingsOf(slot), charge, progress);
    if (pb->voiceManager)
        pb->voiceManager->MeleeUsed(*pb, knife.voiceMeleeSoundID);
    const MeleeAttack& a = s.attack;
    // An attack without a wind-up animation strikes at once: its wind-up time is ignored and no
    // wind-up code is sent.
    if (!a.windup.animation.empty()) {
        if (!pb->isBot)
            Handheld::play(data.renderer, a.windup.animation);
        announce(*pb, charge, charge ? 1 : 0, slot);
        // A provisional cooldown that keeps other attacks out during the wind-up; it is replaced
        // once the result is known. With a wind-up of 0.2, a hit of 0.5 and a miss of 0.4 it
        // blocks for 1.1 seconds, but a player struck after 0.2 seconds shortens that to 0.7 from
        // the start.
        data.nextActionPossibleAt = now(*pb) + a.windup.time + a.hit.time + a.miss.time;
        co_await seconds(a.windup.time);
        if (!pb || !life->alive)
            co_return;
    }
    const Result result = strike(*pb, s, knife.gameGunID);
    const MeleePhase& phase = s.result(result);
    if (!pb->isBot) {
        Handheld::play(data.renderer, phase.animation);
        playOnce(data.sounds.get(), phase.sound);
    }
    announce(*pb, charge, resultCode(result, charge), slot);
    data.nextActionPossibleAt = now(*pb) + phase.time;
    // Progress was passed in by value, so clearing it does not affect this strike. Without the
    // reset the next charge would begin where this one ended.
    if (charge)
        data.chargingProgress = 0;
    co_await seconds(a.hitObject.time);
    if (pb && life->alive && !pb->isBot)
        data.startedRunAnimation = false;
}

// ---- quick use

float Zerk_ModernMeleeScript::BeginQuickUse(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    Knife* data = runtimeDataAs<Knife>(rd);
    if (!data)
        return 0;
    if (pb.thirdPersonPlayerModel) {
        pb.thirdPersonPlayerModel->SetAnimType(thirdPersonAnimType, false);
        pb.thirdPersonPlayerModel->AbortWeaponAnimations();
    }
    // EndQuickUseAfter switches the animation off, so each quick use has to switch it on again
    // before playing one.
    if (!pb.isBot)
        setAnimationEnabled(data->renderer, true);
    Handheld::show(pb, *data);
    const AttackSettings& s = quickAttackSettings;
    if (quickAttack == AttackType::Charge) {
        if (!pb.isBot) {
            Handheld::play(data->renderer, s.charging.animation);
            playOnce(data->sounds.get(), s.charging.sound);
        }
        // A quick charge is measured by the clock between BeginQuickUse and EndQuickUse instead of
        // being added up per update, so this start time must be set before the end is called.
        data->quickChargeStartedAt = now(pb);
        return 0;
    }
    // Anything but Charge gets here and stabs straight away, so SupportsQuickUse has to rule out
    // None beforehand. The blow belongs to the beginning of the quick use, and EndQuickUse then
    // has nothing left to do.
    if (Scene* scene = pb.scene())
        Zerk_ModuleRoutineHelper::of(*scene).run(
            Attack(*this, Ref<Zerk_PlayerBehaviour>(pb), data->liveness(), *data, 2, false, 0));
    return s.stab.windup.time + s.stab.hit.time;
}

float Zerk_ModernMeleeScript::EndQuickUse(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    Knife* data = runtimeDataAs<Knife>(rd);
    if (!data || quickAttack != AttackType::Charge)
        return 0;
    const AttackSettings& s = quickAttackSettings;
    float progress = 1;
    // Held for 0.5 seconds of a charge time of 2, the strike has a progress of 0.25; holding
    // longer than the charge time stays at 1. The test also keeps a charge time of zero out of the
    // division.
    if (s.charging.time > 0)
        progress =
            clamp01(static_cast<float>(now(pb) - data->quickChargeStartedAt) / s.charging.time);
    else
        pb.log().error("[Melee] {}'s quick charge has no charge time: it strikes fully charged.",
                       weaponName);
    if (Scene* scene = pb.scene())
        Zerk_ModuleRoutineHelper::of(*scene).run(Attack(
            *this, Ref<Zerk_PlayerBehaviour>(pb), data->liveness(), *data, 2, true, progress));
    return s.charge.windup.time + s.charge.hit.time;
}

void Zerk_ModernMeleeScript::EndQuickUseAfter(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    if (Knife* data = runtimeDataAs<Knife>(rd)) {
        // Bots skip the first-person part, but their third-person model has to be hidden as well.
        if (!pb.isBot) {
            setModelVisible(data->renderer, false);
            setAnimationEnabled(data->renderer, false);
        }
        setModelVisible(data->tpRenderer, false);
    }
}

float Zerk_ModernMeleeScript::BeginQuickUseOthers(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    KnifeOthers* data = runtimeDataAs<KnifeOthers>(rd);
    if (!data)
        return 0;
    setModelVisible(data->tpRenderer, true);
    const MeleeAttack& stab = quickAttackSettings.stab;
    // A stab returns the same duration as BeginQuickUse does for the local player, and a charge
    // returns 0 in both, which keeps the two sides in step.
    return quickAttack == AttackType::Stab ? stab.windup.time + stab.hit.time : 0;
}

void Zerk_ModernMeleeScript::EndQuickUseAfterOthers(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    if (KnifeOthers* data = runtimeDataAs<KnifeOthers>(rd))
        setModelVisible(data->tpRenderer, false);
}

// ---- draw, put away, the view model and the remote copies

void Zerk_ModernMeleeScript::DrawWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    if (Knife* data = runtimeDataAs<Knife>(rd))
        Handheld::draw(pb, *this, *data, drawSound);
}

void Zerk_ModernMeleeScript::PutawayWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    if (Knife* data = runtimeDataAs<Knife>(rd))
        Handheld::putaway(pb, *data, putawaySound);
}

void Zerk_ModernMeleeScript::PutawayWeaponHide(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    if (Knife* data = runtimeDataAs<Knife>(rd))
        Handheld::hide(pb, *data);
}

void Zerk_ModernMeleeScript::DrawWeaponOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    if (KnifeOthers* data = runtimeDataAs<KnifeOthers>(rd))
        Handheld::drawOthers(pb, *this, *data);
}

void Zerk_ModernMeleeScript::PutawayWeaponOthers(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    // The model stays visible while it is being put away; PutawayWeaponHideOthers is what hides
    // it.
    if (KnifeOthers* data = runtimeDataAs<KnifeOthers>(rd))
        setModelVisible(data->tpRenderer, true);
}

void Zerk_ModernMeleeScript::PutawayWeaponHideOthers(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    if (KnifeOthers* data = runtimeDataAs<KnifeOthers>(rd))
        setModelVisible(data->tpRenderer, false);
}

void Zerk_ModernMeleeScript::AnimateWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd, int id,
                                           float speed) const {
    if (Knife* data = runtimeDataAs<Knife>(rd))
        Handheld::animate(pb, *this, *data, id, speed);
}

void Zerk_ModernMeleeScript::FallDownEffect(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                            bool wasFallDamageApplied) const {
    if (Knife* data = runtimeDataAs<Knife>(rd))
        data->viewModel.kick(pb, *this, wasFallDamageApplied);
}

// The sound of the phase another client tells of; codes outside the tables play nothing.
void Zerk_ModernMeleeScript::NetworkMeleeStabRPCReceived(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                                         int state, int slot) const {
    const AttackSettings* s = settingsOf(slot);
    if (!runtimeDataAs<KnifeOthers>(rd) || !s || state < 0 || state > 3)
        return;
    const MeleeAttack& a = s->stab;
    // Indexed by the state sent: 0 for the wind-up, then the stab codes of resultCode. The range
    // check above must grow with this table.
    const AudioClipRef* sounds[] = {&a.windup.sound, &a.miss.sound, &a.hit.sound,
                                    &a.hitObject.sound};
    Handheld::playOnModel(pb, false, *sounds[state], thirdPersonRange,
                          Curve::easeInOut(0, 1, thirdPersonRange, 0));
}

void Zerk_ModernMeleeScript::NetworkMeleeChargeRPCReceived(Zerk_PlayerBehaviour& pb,
                                                           RuntimeData* rd, int id,
                                                           int slot) const {
    const AttackSettings* s = settingsOf(slot);
    if (!runtimeDataAs<KnifeOthers>(rd) || !s || id < 0 || id > 4)
        return;
    const MeleeAttack& a = s->charge;
    // One entry longer than the stab's table, because the charging itself comes first and shifts
    // the wind-up to 1 and the results to 2 through 4.
    const AudioClipRef* sounds[] = {&s->charging.sound, &a.windup.sound, &a.miss.sound,
                                    &a.hit.sound, &a.hitObject.sound};
    Handheld::playOnModel(pb, false, *sounds[id], thirdPersonRange,
                          Curve::easeInOut(0, 1, thirdPersonRange, 0));
}

// An upper bound over all three slots and both kinds of attack, whether or not they are in use.
// Checking both ends of the charge is enough, since the blended damage lies between them. The
// multiplier of a hit zone is applied in strike and is not part of this value.
float Zerk_ModernMeleeScript::MaxDamagePerHit() const {
    float most = 0;
    for (const AttackSettings* s :
         {&primaryAttackSettings, &secondaryAttackSettings, &quickAttackSettings})
        most = std::max({most, s->stabDamage, s->chargeDamageStart, s->chargeDamageCharged});
    return most;
}

// The next attack is possible once the strike's wind-up (where it plays one) and the phase of a
// player struck are over.
WeaponHitRate Zerk_ModernMeleeScript::MaxHitRate() const {
    // Starts at infinity so that the first attack replaces it. A stab with an animated wind-up of
    // 0.2 and a hit of 0.5 takes 0.7 seconds, a charge without a wind-up animation and a hit of
    // 0.6 takes 0.6, so the shorter 0.6 sets the rate. The time spent holding a charge is left
    // out.
    float shortest = std::numeric_limits<float>::infinity();
    for (const AttackSettings* s :
         {&primaryAttackSettings, &secondaryAttackSettings, &quickAttackSettings})
        for (const MeleeAttack* a : {&s->stab, &s->charge})
            shortest = std::min(shortest, (a->windup.animation.empty() ? 0.0f : a->windup.time) +
                                              a->hit.time);
    return WeaponHitRate::every(shortest);
}

// Covers stab and charge in each slot, like MaxDamagePerHit; strike passes the force on unscaled.
float Zerk_ModernMeleeScript::MaxRagdollForce() const {
    float most = 0;
    for (const AttackSettings* s :
         {&primaryAttackSettings, &secondaryAttackSettings, &quickAttackSettings})
        most = std::max({most, s->stab.ragdollForce, s->charge.ragdollForce});
    return most;
}

} // namespace Zerk
