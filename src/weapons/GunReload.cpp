// Reloading: when a reload starts, its phases for the magazine kinds and shell by shell, how
// cartridges move between the reserve and the magazine, and the remote copies' replay of it.

#include "contracts/Zerk_GameInformation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "weapons/GunPresentation.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_WeaponRenderer.h"

#include <algorithm>

namespace Zerk {

namespace {

using Gun = WeaponControllerRuntimeData;
using ReloadMode = Zerk_ModernWeaponScript::ReloadMode;
using Legacy = Zerk_WeaponRendererLegacyAnimations;

// Seconds after the last shot before an empty magazine reloads by itself.
constexpr double kAutoReloadDelay = 0.5;
// Legacy reload clips cross-fade in this long.
constexpr float kReloadFade = 0.15f;

bool shellByShell(ReloadMode mode) {
    return mode == ReloadMode::Procedural || mode == ReloadMode::ProceduralChambered;
}

// Such a gun can hold one cartridge beyond its magazine: with bulletsPerMag 30 it counts as full
// at 31.
bool chambered(ReloadMode mode) {
    return mode == ReloadMode::Chambered || mode == ReloadMode::ProceduralChambered;
}

bool unlimitedReloads(const Zerk_PlayerBehaviour& pb) {
    return pb.gameInformation && pb.gameInformation->debugEnableUnlimitedReloads;
}

bool autoReload(const Zerk_PlayerBehaviour& pb) {
    return pb.gameInformation && pb.gameInformation->enableAutoReload;
}

// Goes to the others only, because the simulating client has already played the step itself.
// Without a network view the reload simply stays local.
void announce(Zerk_PlayerBehaviour& pb, const char* call, Net::Value value) {
    if (NetworkView* view = pb.view())
        view->rpc(call, Net::RpcTarget::Others, {std::move(value)});
}

AudioSource* modelReloadSource(const Zerk_PlayerBehaviour& pb) {
    return pb.thirdPersonPlayerModel ? pb.thirdPersonPlayerModel->reloadSoundSource.get() : nullptr;
}

} // namespace

bool Zerk_ModernWeaponScript::reloadRequested(Zerk_PlayerBehaviour& pb, Gun& data) const {
    const double now = pb.time().now();
    const bool key = pb.input.reload;
    // A magazine that is empty while the reserve is not acts like a pressed key, but only where
    // the game enables it.
    const bool emptyWithReserve =
        autoReload(pb) && data.bulletsLeft == 0 && data.bulletsLeftToReload > 0;
    // Goes on when the key changed since the last check, or when the automatic reload has waited
    // out its delay. With a last shot at 10.0 seconds, an untouched key lets an empty gun reload
    // after 10.5. A key that is merely held does not ask again.
    if (key == data.lastReload && !(emptyWithReserve && now > data.lastFire + kAutoReloadDelay))
        return false;
    // Stored before the conditions below, so a press they refuse is used up and does not start a
    // reload later by itself.
    data.lastReload = key;
    const int full = bulletsPerMag + (chambered(reloadMode) ? 1 : 0);
    // A bolt-action gun must also wait until the clock has passed lastFire. The reserve has to
    // hold something even with unlimited reloads, and a full gun never starts.
    return (key || emptyWithReserve) && (fireMode != FireMode::BoltAction || now > data.lastFire) &&
           data.bulletsLeftToReload > 0 && data.bulletsLeft < full;
}

// One step of a reload on the simulating client: its first-person animation (cross-faded, or
// restarted) and sound, or for a bot the sound from its model.
void Zerk_ModernWeaponScript::reloadStep(Zerk_PlayerBehaviour& pb, Gun& data,
                                         std::string_view state, LegacyClip legacyClip,
                                         const AudioClipRef& sound, bool restart) const {
    // A bot has no first-person view here, so its sound comes from its third-person model with
    // range and fall-off.
    if (pb.isBot) {
        playFromModel(modelReloadSource(pb), sound, reloadSoundThirdPersonMaxRange,
                      reloadSoundThirdPersonRolloff);
        return;
    }
    if (restart)
        playAnimation(data.weaponRenderer, state, legacyClip);
    else
        crossFadeAnimation(data.weaponRenderer, state, legacyClip, kReloadFade);
    playOnce(data.soundReload.get(), sound);
}

// Sets the first deadline and plays the first step; no cartridge moves yet. From the next update
// on, CalculateWeaponUpdate calls advanceReload whenever reloadNextEnd is reached.
void Zerk_ModernWeaponScript::startReload(Zerk_PlayerBehaviour& pb, Gun& data) const {
    const double now = pb.time().now();
    data.reloadInProgress = true;
    if (pb.voiceManager)
        pb.voiceManager->Reloading(pb);
    data.startedRunAnimation = false;
    if (shellByShell(reloadMode)) {
        data.reloadPhase = 0;
        // A cancel left over from an earlier reload would otherwise stop this one after its first
        // cartridge.
        data.cancelProceduralReload = false;
        if (data.bulletsLeft < 1) {
            // Where the start animation itself loads a cartridge, the wait ends at the moment that
            // cartridge goes in, and advanceReload counts it there. Otherwise the wait covers the
            // whole start.
            const bool loadsOne =
                data.bulletsLeft == 0 && reloadProceduralAddBulletDuringStartEmpty;
            data.reloadNextEnd = now + (loadsOne ? reloadProceduralEmptyInsertStartTimeOne
                                                 : reloadProceduralEmptyStartTime);
            reloadStep(pb, data, "Reload Procedural Start Empty",
                       &Legacy::reloadProceduralStartEmpty, reloadProceduralStartEmptySound);
        } else {
            data.reloadNextEnd = now + reloadProceduralStartTime;
            reloadStep(pb, data, "Reload Procedural Start", &Legacy::reloadProceduralStart,
                       reloadProceduralStartSound);
        }
        announce(pb, "WeaponProceduralReloadNetwork", int32_t{0});
        return;
    }
    // Simple guns have no separate empty reload, so they use the ordinary times, clip and sound
    // even at zero.
    const bool fromEmpty = reloadMode != ReloadMode::Simple && data.bulletsLeft <= 0;
    if (fromEmpty) {
        data.reloadNextEnd = now + reloadEmptyTimeOne;
        reloadStep(pb, data, "Reload Empty", &Legacy::reloadEmpty, reloadSoundEmpty);
    } else {
        data.reloadNextEnd = now + reloadTimeOne;
        reloadStep(pb, data, "Reload Full", &Legacy::reload, reloadSound);
    }
    announce(pb, "WeaponReloadNetwork", fromEmpty);
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->PlayWeaponReloadAnimation(thirdPersonAnimType);
}

// The magazine ends up with n; the reserve gives (or takes back) the difference.
void Zerk_ModernWeaponScript::transfer(Zerk_PlayerBehaviour& pb, Gun& data, int n) const {
    // The reserve must change first, because the difference needs the old magazine count. With 5
    // left, 40 in reserve and n 30, the reserve becomes 40 + 5 - 30 = 15. Unlimited reloads leave
    // it untouched.
    if (!unlimitedReloads(pb))
        data.bulletsLeftToReload += data.bulletsLeft - n;
    data.bulletsLeft = n;
}

// Starts the animation for one cartridge. The count rises only when this wait is over, in phase 2
// of advanceReload, so the ammunition changes as the shell goes in. The animation restarts because
// the same one may play several times in a row.
void Zerk_ModernWeaponScript::insertShell(Zerk_PlayerBehaviour& pb, Gun& data) const {
    data.reloadPhase = 2;
    data.reloadNextEnd = pb.time().now() + reloadProceduralInsertTimeOne;
    reloadStep(pb, data, "Reload Procedural Insert", &Legacy::reloadProceduralInsert,
               reloadProceduralInsertSound, true);
    announce(pb, "WeaponProceduralReloadNetwork", int32_t{2});
}

void Zerk_ModernWeaponScript::endShellReload(Zerk_PlayerBehaviour& pb, Gun& data) const {
    data.reloadPhase = 4;
    data.reloadNextEnd = pb.time().now() + reloadProceduralEndTime;
    reloadStep(pb, data, "Reload Procedural End", &Legacy::reloadProceduralEnd,
               reloadProceduralEndSound);
    announce(pb, "WeaponProceduralReloadNetwork", int32_t{4});
}

// Each call ends the current phase and sets the next deadline, until one clears reloadInProgress.
// A magazine reload moves its cartridges between two waits, then finishes. Shell by shell, phases
// 2 and 3 repeat for each cartridge and 4 closes the reload; phase 1 follows 0 only where the
// start has loaded one.
void Zerk_ModernWeaponScript::advanceReload(Zerk_PlayerBehaviour& pb, Gun& data) const {
    const double now = pb.time().now();
    // The counts as they stand on entry; transfer and takeOne below change the data but not these
    // copies.
    const int R = data.bulletsLeftToReload;
    const int L = data.bulletsLeft;
    const int P = bulletsPerMag;
    if (!shellByShell(reloadMode)) {
        if (data.reloadPhase == 1) {
            data.reloadPhase = 0;
            data.reloadInProgress = false;
            return;
        }
        switch (reloadMode) {
        case ReloadMode::Simple:
            // Fills the magazine, or gathers all there is: with P 30, R 10 and L 5 it ends at 15
            // and the reserve at 0.
            transfer(pb, data, P < R ? P : std::min(P, R + L));
            data.reloadNextEnd = now + reloadTimeTwo;
            break;
        case ReloadMode::FullEmpty:
            data.reloadNextEnd = now + (L < 1 ? reloadEmptyTimeTwo : reloadTimeTwo);
            transfer(pb, data, P >= R ? std::min(P, L + R) : P);
            break;
        default: // Chambered
            data.reloadNextEnd = now + (L < 1 ? reloadEmptyTimeTwo : reloadTimeTwo);
            // A cartridge still in the chamber adds one to a full magazine. With P 30 and R 40, L
            // 5 gives 31 and leaves 14 in reserve, while L 0 gives 30. The second branch caps the
            // same target by what is left in total.
            if (P < R)
                transfer(pb, data, L < 1 ? P : P + 1);
            else
                transfer(pb, data, std::min(P + (L > 0 ? 1 : 0), L + R));
            break;
        }
        data.reloadPhase = 1;
        return;
    }
    const int cap = P + (chambered(reloadMode) ? 1 : 0);
    const auto takeOne = [&] {
        data.bulletsLeft += 1;
        if (!unlimitedReloads(pb))
            data.bulletsLeftToReload -= 1;
    };
    switch (data.reloadPhase) {
    case 0:
        // Must match the choice startReload made for its deadline, or the cartridge would be
        // counted at the wrong moment.
        if (reloadProceduralAddBulletDuringStartEmpty && L == 0) {
            takeOne();
            data.reloadPhase = 1;
            data.reloadNextEnd = now + reloadProceduralEmptyInsertStartTimeTwo;
        } else {
            insertShell(pb, data);
        }
        break;
    case 1:
        // The cartridge from the start may have been the last in reserve, so this is checked
        // before another insert.
        if (R <= 0 || data.cancelProceduralReload)
            endShellReload(pb, data);
        else
            insertShell(pb, data);
        break;
    case 2:
        // Counted even after a cancel, since the shell is already on its way in; phase 3 then
        // stops the reload.
        takeOne();
        data.reloadPhase = 3;
        data.reloadNextEnd = now + reloadProceduralInsertTimeTwo;
        break;
    case 3:
        // The copies already include the cartridge from phase 2. With cap 7 and enough reserve, a
        // reload begun at 5 inserts two and then ends.
        if (R >= 1 && L < cap && !data.cancelProceduralReload)
            insertShell(pb, data);
        else
            endShellReload(pb, data);
        break;
    default:
        data.reloadPhase = 0;
        data.reloadInProgress = false;
        break;
    }
}

// ---- remote copies: the model's animation and sound, no ammunition

void Zerk_ModernWeaponScript::NetworkReloadRPCReceived(Zerk_PlayerBehaviour& pb, bool isEmpty,
                                                       RuntimeData* rd) const {
    // Only a remote copy replays the call; with other runtime data, or none, it is ignored.
    if (!runtimeDataAs<WeaponControllerOthersRuntimeData>(rd))
        return;
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->PlayWeaponReloadAnimation(thirdPersonAnimType);
    playFromModel(modelReloadSource(pb), isEmpty ? reloadSoundEmpty : reloadSound,
                  reloadSoundThirdPersonMaxRange, reloadSoundThirdPersonRolloff);
}

void Zerk_ModernWeaponScript::NetworkProceduralReloadRPCReceived(Zerk_PlayerBehaviour& pb,
                                                                 int stage, RuntimeData* rd) const {
    if (!runtimeDataAs<WeaponControllerOthersRuntimeData>(rd))
        return;
    // The stages are the phases the simulating client announces: 0, 2 and 4. Other numbers play
    // nothing.
    const AudioClipRef* sound = stage == 0   ? &reloadProceduralStartSound
                                : stage == 2 ? &reloadProceduralInsertSound
                                : stage == 4 ? &reloadProceduralEndSound
                                             : nullptr;
    if (sound)
        playFromModel(modelReloadSource(pb), *sound, reloadSoundThirdPersonMaxRange,
                      reloadSoundThirdPersonRolloff);
}

} // namespace Zerk
