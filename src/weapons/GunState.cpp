// The gun in hand from frame to frame: the order of trigger, aim and reload, the aim's progress
// with its field of view and full-screen scope, drawing and putting away, the perspective switch,
// the gun's share of the state stream and the queries the weapon manager relays.

#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/ZerkScreen.h"
#include "match/Zerk_IngameMain.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "weapons/GunPresentation.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/WeaponStreams.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_WeaponHUD.h"
#include "weapons/Zerk_WeaponRenderer.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace Zerk {

namespace {

using Gun = WeaponControllerRuntimeData;
using GunOthers = WeaponControllerOthersRuntimeData;
using Perspective = Zerk_GameInformation::Perspective;
using Legacy = Zerk_WeaponRendererLegacyAnimations;

// Null for bots, so that a bot's ammunition, scope and crosshair never reach the local player's
// display.
Zerk_PlayerHUDBase* hudOf(const Zerk_PlayerBehaviour& pb) {
    return !pb.isBot && pb.main ? pb.main->hud.get() : nullptr;
}

void setFov(const Zerk_PlayerBehaviour& pb, float fov) {
    if (pb.main && pb.main->mainCamera)
        pb.main->mainCamera->fieldOfView = fov;
}

float baseFov(Zerk_PlayerBehaviour& pb) {
    return Zerk_GameSettings::of(pb.runtime()).baseFov;
}

// A player without a looking module counts as first person. The cast is there because
// GetPerspective takes a player that is not const.
bool firstPerson(const Zerk_PlayerBehaviour& pb) {
    return !pb.looking || pb.looking->GetPerspective(const_cast<Zerk_PlayerBehaviour&>(pb)) ==
                              Perspective::FirstPerson;
}

// Without a movement module nothing holds the gun back.
bool movementAllowsFire(Zerk_PlayerBehaviour& pb) {
    return !pb.movement || pb.movement->CanFire(pb);
}

// The third-person model in the hands; the local player in first person sees only its shadow.
void showThirdPersonModel(Zerk_PlayerBehaviour& pb, const GunModelParts& model) {
    setModelVisible(model, true);
    // A bot's model is shown whole whatever its perspective says, because no one looks through its
    // eyes.
    setModelShadowsOnly(model, !pb.isBot && firstPerson(pb));
}

void abortModelAnimations(Zerk_PlayerBehaviour& pb) {
    if (pb.thirdPersonPlayerModel)
        pb.thirdPersonPlayerModel->AbortWeaponAnimations();
}

} // namespace

// The frame's entry point for the simulated gun. A running reload takes the place of trigger and
// aim input; perFrame follows in every case, so aim, spray, shells and HUD keep moving.
void Zerk_ModernWeaponScript::CalculateWeaponUpdate(Zerk_PlayerBehaviour& pb,
                                                    RuntimeData* rd) const {
    Gun* data = runtimeDataAs<Gun>(rd);
    if (!data)
        return;
    // DrawWeapon and both put-away calls clear this, so the gun becomes ready with its first
    // update after the draw.
    data->isSelectedAndReady = true;
    // Inside the method the plain name means the gun's own setting; the calls below need Zerk:: to
    // reach the free function.
    const bool animateEmpty = !pb.isBot && setEmptyBool;
    if (data->reloadInProgress) {
        if (animateEmpty)
            Zerk::setEmptyBool(data->weaponRenderer, false);
        // Dropping the aim here makes aimProgress move the gun back to the hip while the reload
        // runs.
        data->startedRunAnimation = data->isAiming = data->isFiring = false;
        const bool held = pb.input.lmb;
        // Only a fresh press cancels, not a button still held from an earlier frame. The flag is
        // read in advanceReload once the cartridge under way has been counted, and magazine
        // reloads ignore it.
        if (held && !data->lastLmb &&
            (reloadMode == ReloadMode::Procedural || reloadMode == ReloadMode::ProceduralChambered))
            data->cancelProceduralReload = true;
        data->lastLmb = held;
        // Not tied to the screen lock or to canControlPlayer, so a reload already started goes on
        // while the player has no control.
        if (pb.time().now() >= data->reloadNextEnd)
            advanceReload(pb, *data);
    } else if ((ZerkScreen::isLocked(pb.runtime()) || pb.isBot) && pb.canControlPlayer) {
        // The reload check comes last, so it sees the ammunition as the trigger left it this
        // frame. A reload started here first advances on a later frame.
        trigger(pb, *data);
        aimInput(pb, *data);
        if (reloadRequested(pb, *data))
            startReload(pb, *data);
        if (animateEmpty)
            Zerk::setEmptyBool(data->weaponRenderer, data->bulletsLeft == 0);
    } else {
        // Without control the trigger counts as released, which also lets the spray recover.
        data->isFiring = false;
        if (animateEmpty)
            Zerk::setEmptyBool(data->weaponRenderer, data->bulletsLeft == 0);
    }
    perFrame(pb, *data);
}

// Turns the aim button into isAiming, either held or toggled by the player's setting; bots always
// use hold. It sets only the wish to aim, and aimProgress carries out the movement.
void Zerk_ModernWeaponScript::aimInput(Zerk_PlayerBehaviour& pb, Gun& data) const {
    const bool possible =
        movementAllowsFire(pb) && data.isSelectedAndReady && !data.reloadInProgress;
    const bool held = pb.input.rmb;
    const bool press = held && !data.lastRmb;
    // Updated even when aiming is not possible, so a press made then does not toggle the aim later
    // while the button stays down.
    data.lastRmb = held;
    if (pb.isBot || !Zerk_GameSettings::of(pb.runtime()).isAimingToggle)
        data.isAiming = possible && held;
    else if (!possible)
        data.isAiming = false;
    else if (press)
        data.isAiming = !data.isAiming;
}

// Every frame after the trigger or the reload: the aim moves, the spray recovers, a due shell
// flies and a due bolt sounds, and the HUD hears the ammunition and the crosshair.
void Zerk_ModernWeaponScript::perFrame(Zerk_PlayerBehaviour& pb, Gun& data) const {
    aimProgress(pb, data);
    const float dt = static_cast<float>(pb.time().delta());
    if (!data.isFiring) {
        // Recovery waits until firing stops. The last step may pass below zero, and the next idle
        // frame sets it to 0.
        if (data.sprayPatternState > 0)
            data.sprayPatternState -= dt * bulletSpreadSprayPatternRecoverySpeed;
        else
            data.sprayPatternState = 0;
    }
    if (data.shellEjectEnabled && pb.time().now() >= data.shellEjectNext) {
        // Cleared before the shell flies, so one shot's delay yields one shell and not one per
        // frame.
        data.shellEjectEnabled = false;
        // The shell leaves the model the player actually sees, first- or third-person.
        EjectShell(pb, firstPerson(pb) ? data.weaponRenderer : data.tpWeaponRenderer,
                   data.weaponRenderer);
    }
    if (!pb.isBot)
        boltSoundDue(pb, data.boltActionState, data.boltActionTime, data.soundOther.get(), false);
    if (Zerk_PlayerHUDBase* hud = hudOf(pb)) {
        hud->DisplayAmmo(data.bulletsLeft, data.bulletsLeftToReload, true);
        // The crosshair needs the weapon HUD; any other HUD still gets the ammunition.
        if (auto* weaponHud = dynamic_cast<Zerk_WeaponHUD*>(hud))
            weaponHud->DisplayCrosshair(GetCrosshairSize(pb, data));
    }
}

// Moves the aim between 0 at the hip and 1 fully aimed, then derives camera, scope and model
// offset from it. Bots stop after the number, which SpeedMultiplier and Sensitivity also read.
void Zerk_ModernWeaponScript::aimProgress(Zerk_PlayerBehaviour& pb, Gun& data) const {
    const float dt = static_cast<float>(pb.time().delta());
    float& p = data.aimingProgress;
    // A time of zero or less jumps to the end at once and avoids the division. With aimInTime 0.25
    // and frames of 0.05 seconds, each frame adds 0.2, so the aim takes five frames.
    if (data.isAiming)
        p = aimInTime > 0 ? std::clamp(p + dt / aimInTime, 0.0f, 1.0f) : 1.0f;
    else
        p = aimOutTime > 0 ? std::clamp(p - dt / aimOutTime, 0.0f, 1.0f) : 0.0f;
    if (pb.isBot)
        return;
    Zerk_PlayerHUDBase* hud = hudOf(pb);
    // The scope appears only at the end of the movement, above 0.999, not while the gun is still
    // rising.
    const bool scoped = aimingFullscreen && data.isAimedIn();
    if (hud)
        hud->DisplaySniperScope(scoped);
    if (!aimingFullscreen) {
        // Blends with the aim: between a base of 60 and an aimingFov of 40, half-way gives 50. A
        // full-screen scope switches in one step instead.
        setFov(pb, glm::mix(baseFov(pb), aimingFov, p));
    } else if (scoped) {
        setFov(pb, aimingFov);
        // The flag makes this happen once on entering the scope, and FirstThirdPersonChanged reads
        // it to keep the model hidden through a change of view.
        if (!data.sniperWeaponHidden) {
            data.sniperWeaponHidden = true;
            setModelVisible(data.weaponRenderer, false);
        }
    } else {
        setFov(pb, baseFov(pb));
        if (data.sniperWeaponHidden) {
            data.sniperWeaponHidden = false;
            // The view may have changed while scoped, so the model comes back only in first
            // person.
            setModelVisible(data.weaponRenderer, firstPerson(pb));
        }
    }
    if (SceneObject* aiming = data.aimingTransform.get()) {
        // Position and rotation are worked out from the hip pose and p each frame rather than
        // added up, so no error builds up over time.
        aiming->transform().setLocalPosition(glm::mix(glm::vec3(0), aimingPos, p));
        aiming->transform().setLocalRotation(
            glm::slerp(glm::quat(1, 0, 0, 0), euler(aimingRot), p));
    }
}

// Out of the aim at once: progress, offset, scope and field of view.
void Zerk_ModernWeaponScript::resetAim(Zerk_PlayerBehaviour& pb, Gun& data) const {
    data.isAiming = false;
    data.aimingProgress = 0;
    if (pb.isBot)
        return;
    if (SceneObject* aiming = data.aimingTransform.get()) {
        aiming->transform().setLocalPosition(glm::vec3(0));
        aiming->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    }
    if (aimingFullscreen)
        if (Zerk_PlayerHUDBase* hud = hudOf(pb))
            hud->DisplaySniperScope(false);
    // Only the flag is reset. A model hidden behind the scope stays hidden until the caller sets
    // its visibility, as the draw and both put-away methods do right after this.
    data.sniperWeaponHidden = false;
    setFov(pb, baseFov(pb));
}

// ---- draw and put away

void Zerk_ModernWeaponScript::DrawWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    Gun* data = runtimeDataAs<Gun>(rd);
    if (!data)
        return;
    data->isFiring = false;
    resetAim(pb, *data);
    data->sprayPatternState = 0;
    data->reloadInProgress = false;
    data->shellEjectEnabled = false;
    data->shellEjectNext = 0;
    data->boltActionState = 0;
    data->boltActionTime = 0;
    if (!pb.isBot) {
        data->viewModel.resetPose();
        setModelVisible(data->weaponRenderer, firstPerson(pb));
        // PutawayWeaponHide switches the animation off, so it has to be on again before the draw
        // can play.
        setAnimationEnabled(data->weaponRenderer, true);
        playAnimation(data->weaponRenderer, "Draw",
                      data->bulletsLeft == 0 ? &Legacy::drawEmpty : &Legacy::draw);
        playOnce(data->soundOther.get(), drawSound);
    }
    showThirdPersonModel(pb, data->tpWeaponRenderer);
    data->startedRunAnimation = false;
    // Aiming stays impossible until the first CalculateWeaponUpdate sets this.
    data->isSelectedAndReady = false;
    if (pb.thirdPersonPlayerModel) {
        pb.thirdPersonPlayerModel->SetAnimType(thirdPersonAnimType, false);
        pb.thirdPersonPlayerModel->AbortWeaponAnimations();
    }
}

// Plays the put-away with the models still showing; PutawayWeaponHide is the step that takes them
// out of sight.
void Zerk_ModernWeaponScript::PutawayWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    Gun* data = runtimeDataAs<Gun>(rd);
    if (!data)
        return;
    data->isFiring = false;
    resetAim(pb, *data);
    if (!pb.isBot) {
        setModelVisible(data->weaponRenderer, firstPerson(pb));
        setAnimationEnabled(data->weaponRenderer, true);
        playAnimation(data->weaponRenderer, "Putaway",
                      data->bulletsLeft == 0 ? &Legacy::putawayEmpty : &Legacy::putaway);
        // The reload sound would otherwise go on after the gun has started to leave the hands.
        if (AudioSource* reload = data->soundReload.get())
            reload->stop();
        playOnce(data->soundOther.get(), putawaySound);
    }
    showThirdPersonModel(pb, data->tpWeaponRenderer);
    data->isSelectedAndReady = false;
    abortModelAnimations(pb);
}

// Hides both models and stops the first-person animation. It resets everything it relies on
// itself, so it also works without a PutawayWeapon before it.
void Zerk_ModernWeaponScript::PutawayWeaponHide(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    Gun* data = runtimeDataAs<Gun>(rd);
    if (!data)
        return;
    data->isFiring = data->startedRunAnimation = false;
    resetAim(pb, *data);
    if (!pb.isBot) {
        setModelVisible(data->weaponRenderer, false);
        setAnimationEnabled(data->weaponRenderer, false);
        data->viewModel.resetPose();
    }
    setModelVisible(data->tpWeaponRenderer, false);
    data->isSelectedAndReady = false;
    abortModelAnimations(pb);
}

void Zerk_ModernWeaponScript::DrawWeaponOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    GunOthers* data = runtimeDataAs<GunOthers>(rd);
    if (!data)
        return;
    // A remote copy has no first-person view to allow for, so the model is shown whole.
    setModelVisible(data->tpWeaponRenderer, true);
    data->isFiring = false;
    if (pb.thirdPersonPlayerModel) {
        pb.thirdPersonPlayerModel->SetAnimType(thirdPersonAnimType, false);
        pb.thirdPersonPlayerModel->AbortWeaponAnimations();
    }
}

void Zerk_ModernWeaponScript::PutawayWeaponOthers(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    if (GunOthers* data = runtimeDataAs<GunOthers>(rd)) {
        // Still visible, because the gun is only on its way down; PutawayWeaponHideOthers hides
        // it.
        setModelVisible(data->tpWeaponRenderer, true);
        data->isFiring = false;
        abortModelAnimations(pb);
    }
}

void Zerk_ModernWeaponScript::PutawayWeaponHideOthers(Zerk_PlayerBehaviour& pb,
                                                      RuntimeData* rd) const {
    if (GunOthers* data = runtimeDataAs<GunOthers>(rd)) {
        setModelVisible(data->tpWeaponRenderer, false);
        data->isFiring = false;
        abortModelAnimations(pb);
    }
}

void Zerk_ModernWeaponScript::FirstThirdPersonChanged(Zerk_PlayerBehaviour&,
                                                      Perspective perspective,
                                                      RuntimeData* rd) const {
    Gun* data = runtimeDataAs<Gun>(rd);
    if (!data)
        return;
    // Going back to first person must not put the gun in front of a scope that is still up.
    setModelVisible(data->weaponRenderer,
                    perspective == Perspective::FirstPerson && !data->sniperWeaponHidden);
    setModelVisible(data->tpWeaponRenderer, true);
    setModelShadowsOnly(data->tpWeaponRenderer, perspective == Perspective::FirstPerson);
}

// ---- the state stream: the trigger held, for automatic fire on the remote copies

void Zerk_ModernWeaponScript::OnNetworkSerialize(Zerk_PlayerBehaviour&, Net::Stream& stream,
                                                 const Net::MessageInfo&, RuntimeData* rd) const {
    if (stream.isWriting()) {
        const Gun* data = runtimeDataAs<Gun>(rd);
        // Without gun data it writes a released trigger, so the stream still gets its state.
        return stream.writeState(gunStreamFields(), GunStreamState{data && data->isFiring});
    }
    // Absent when the writer's weapon in hand is not a gun (a switch under way).
    const std::optional<GunStreamState> s = stream.readState<GunStreamState>(gunStreamFields());
    // The last known trigger state stays when nothing was read.
    if (!s)
        return;
    // Normally the reader is a remote copy; one that holds full gun data takes the trigger state
    // just the same.
    if (GunOthers* others = runtimeDataAs<GunOthers>(rd))
        others->isFiring = s->firing;
    else if (Gun* data = runtimeDataAs<Gun>(rd))
        data->isFiring = s->firing;
}

// ---- queries

bool Zerk_ModernWeaponScript::GetWeaponDisplayData(Zerk_PlayerBehaviour&, RuntimeData* rd,
                                                   WeaponDisplayData& out) const {
    if (!runtimeDataAs<Gun>(rd))
        return false;
    out.sprite = weaponHudPicture;
    out.name = weaponName;
    return true;
}

bool Zerk_ModernWeaponScript::IsWeaponAiming(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    const Gun* data = runtimeDataAs<Gun>(rd);
    return data && data->isAiming;
}

bool Zerk_ModernWeaponScript::ForceIntoFirstPerson(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    const Gun* data = runtimeDataAs<Gun>(rd);
    // Holds from the moment the aim begins, not only once the scope is up, so the view is already
    // first person when it appears.
    return data && data->isAiming && aimingFullscreen;
}

float Zerk_ModernWeaponScript::AimInTime(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    return runtimeDataAs<Gun>(rd) ? aimInTime : 0;
}

float Zerk_ModernWeaponScript::SpeedMultiplier(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    const Gun* data = runtimeDataAs<Gun>(rd);
    if (!data)
        return 1;
    // Slows the player gradually with the aim. With a base of 0.9 and an aim multiplier of 0.5,
    // the result runs from 0.9 down to 0.45 and is 0.675 half-way.
    return glm::mix(speedMultiplierBase, speedMultiplierBase * aimSpeedMultiplier,
                    data->aimingProgress);
}

float Zerk_ModernWeaponScript::Sensitivity(Zerk_PlayerBehaviour& pb, RuntimeData* rd) const {
    const Gun* data = runtimeDataAs<Gun>(rd);
    if (!data)
        return 1;
    const Zerk_GameSettings& settings = Zerk_GameSettings::of(pb.runtime());
    // Changes in one step when the aim is complete; during the movement the hip value still
    // applies.
    if (!data->isAimedIn())
        return settings.hipSensitivity;
    return !pb.isBot && aimingFullscreen ? settings.fullScreenAimSensitivity
                                         : settings.aimSensitivity;
}

WeaponIKValues Zerk_ModernWeaponScript::GetIK(Zerk_PlayerBehaviour&, Animator& animator,
                                              RuntimeData* rd) const {
    WeaponIKValues ik;
    const GunModelParts* model = nullptr;
    // Both kinds of runtime data carry a third-person model, so the hand placement works on remote
    // copies as well. With neither, the default values go back.
    if (const Gun* data = runtimeDataAs<Gun>(rd))
        model = &data->tpWeaponRenderer;
    else if (const GunOthers* others = runtimeDataAs<GunOthers>(rd))
        model = &others->tpWeaponRenderer;
    if (!model)
        return ik;
    if (const ThirdPersonModelRenderer* tp = model->tpRenderer.get())
        ik.leftHandIK = tp->leftHandIK;
    // The reload animations move the left hand themselves.
    const AnimatorStateInfo state = animator.currentStateInfo(1);
    ik.canUseIK = !state.isName("Reload Rifle") && !state.isName("Reload Pistol");
    return ik;
}

WeaponStats Zerk_ModernWeaponScript::GetStats() const {
    WeaponStats stats;
    stats.damage = baseDamage;
    stats.fireRate = static_cast<float>(RPM);
    stats.reach = range;
    // The vertical part counts double. With maxima of 1 and 2, a minimum x of -1 and a return
    // speed of 3, the kick is 1 + 4 + 1 = 6 and the recoil 2. A return speed of zero reports 0
    // instead of dividing.
    const float kick = std::abs(recoilPerShotMax.x) + 2 * std::abs(recoilPerShotMax.y) +
                       std::abs(recoilPerShotMin.x);
    stats.recoil = recoilReturnSpeed != 0 ? kick / recoilReturnSpeed : 0;
    return stats;
}

// Gives 0 while cartridges are loaded, 1 when only a reload is needed and 2 when the reserve is
// empty too. Missing gun data also gives 0.
int Zerk_ModernWeaponScript::WeaponState(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    const Gun* data = runtimeDataAs<Gun>(rd);
    if (!data || data->bulletsLeft > 0)
        return 0;
    return data->bulletsLeftToReload > 0 ? 1 : 2;
}

int Zerk_ModernWeaponScript::GetWeaponType(Zerk_PlayerBehaviour&, RuntimeData* rd) const {
    if (!runtimeDataAs<Gun>(rd) || fireMode == FireMode::Auto)
        return 0;
    // Pellets give 2 unless the gun fires in bursts; every other gun that is not automatic gives
    // 1. Automatic guns have already left with 0, even those firing pellets.
    return fireTypeMode == FireTypeMode::Pellets && fireMode != FireMode::Burst ? 2 : 1;
}

} // namespace Zerk
