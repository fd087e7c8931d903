/*
 * Moves a gun's first-person model and eases the player's recoil. build lays out nested
 * transforms, setModel then links the model placed in them, and animate updates them each frame.
 * Sway and tilt, the landing kick and the run pose are written to separate levels, so they add up
 * instead of overwriting each other. AnimateWeapon packs the gun's state into a frame for animate,
 * which eases every pose towards a target and crossfades the rig when the movement id changes.
 * kick works beside that loop: it starts a short routine whose turn animate later eases away.
 */
#include "weapons/GunViewModel.h"

#include "match/ZerkScreen.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_WeaponRenderer.h"

#include <algorithm>

namespace Zerk {

namespace {

const glm::quat kIdentity(1, 0, 0, 0);

// Adds one level of the stack. The reference stays owned by the scene hierarchy, so longer-lived
// holders wrap it in a Ref.
SceneObject& level(SceneObject& parent, const char* name) {
    return parent.createChild(name);
}

void rest(SceneObject& o) {
    o.transform().setLocalPosition(glm::vec3(0));
    o.transform().setLocalRotation(kIdentity);
    o.transform().setLocalScale(glm::vec3(1));
}

// Fades the named clip in, looping at `speed`.
void loop(ClipAnimation& clips, const std::string& name, float speed) {
    clips.setLoop(name, true);
    clips.setSpeed(name, speed);
    clips.crossFade(name, 0.3f);
}

float frameTime(const Zerk_PlayerBehaviour& pb) {
    return static_cast<float>(pb.time().delta());
}

// The camera's share of the model's animation: copied from a bone, or looking from it at a
// target; without one the camera eases back.
void animateCamera(Zerk_PlayerBehaviour& pb, const ViewModelRenderer* r, float dt) {
    SceneObject* camera = pb.playerCameraAnimationTransform.get();
    if (!camera)
        return;
    // Without an enabled camera bone, the rotation covers dt * 5 of the remaining angle each
    // frame: a tenth of it at a dt of 0.02.
    Transform& t = camera->transform();
    if (!r || !r->cameraAnimationEnabled || !r->cameraAnimationBone) {
        t.setLocalRotation(slerp(t.localRotation(), kIdentity, dt * 5));
        return;
    }
    const glm::quat reference = euler(r->cameraAnimationReferenceRotation);
    const Transform& bone = r->cameraAnimationBone->transform();
    if (r->cameraAnimationType == CameraAnimationType::Copy) {
        t.setLocalRotation(reference * bone.localRotation());
    } else if (r->cameraAnimationTarget) {
        // Both positions are local, so their difference is a true direction only if bone and
        // target share a parent. In this mode with no target, the camera keeps its last rotation.
        const glm::vec3 along =
            r->cameraAnimationTarget->transform().localPosition() - bone.localPosition();
        t.setLocalRotation(reference * lookRotation(along));
    }
}

} // namespace

SceneObject& GunViewModel::build(Zerk_PlayerBehaviour& pb, SceneObject& root,
                                 const GunViewModelSettings& settings) {
    SceneObject* rig = nullptr;
    // Either branch yields one node under the root, so the levels below don't depend on the
    // template. Without a template, or an animator on it, genericAnimator stays empty and animate
    // skips the rig calls.
    if (settings.genericGunAnimatorControllerTemplate) {
        rig = &pb.runtime().instantiate(*settings.genericGunAnimatorControllerTemplate, &root);
        // Clears any offset saved in the template, which would otherwise shift the whole gun.
        rest(*rig);
        if (Animator* animator = rig->getComponent<Animator>()) {
            animator->play("Idle");
            genericAnimator = Ref<Animator>(animator);
        }
    } else {
        rig = &level(root, "Generic rig");
    }
    // Sway and tilt write the delay level and the landing kick writes the fall level below it.
    // Sharing one transform would let the tilt and the kick overwrite each other's rotation.
    SceneObject& aiming = level(*rig, "Weapon aiming");
    SceneObject& delay = level(aiming, "Weapon delay");
    weaponDelayTransform = Ref<SceneObject>(delay);
    weaponFallTransform = Ref<SceneObject>(level(delay, "Weapon fall"));
    return aiming;
}

// A model without the component on its root leaves the Ref empty: animate then still sways, tilts
// and eases recoil, but skips the run pose and the weapon's own clips.
void GunViewModel::setModel(SceneObject& model) {
    renderer = Ref<ViewModelRenderer>(model.getComponent<ViewModelRenderer>());
}

// Snaps only the run pose, which animate writes on the renderer's transform. The delay and fall
// transforms keep their values and settle over the next animate calls.
void GunViewModel::resetPose() {
    weaponDelayCur = glm::vec3(0);
    if (renderer) {
        renderer->transform().setLocalPosition(glm::vec3(0));
        renderer->transform().setLocalRotation(kIdentity);
    }
}

// Order of work: camera, sway, tilt, kick and recoil return, run pose, then the animation states.
// The poses come first because the state part below returns early, and they must move on every
// frame.
bool GunViewModel::animate(Zerk_PlayerBehaviour& pb, const GunViewModelSettings& s,
                           const GunViewModelFrame& f, bool& startedRunAnimation) {
    const float dt = frameTime(pb);
    ViewModelRenderer* model = renderer.get();
    animateCamera(pb, model, dt);

    // Sway: the model trails the look, never further than the limit.
    float x = 0;
    float y = 0;
    // With the cursor free or control taken away, the sway target is zero and the model drifts
    // back to the centre.
    if ((ZerkScreen::of(pb.runtime()).lockCursor || pb.isBot) && pb.canControlPlayer) {
        x = -(pb.input.mouseX * s.weaponDelayBaseAmount * dt);
        // At the pitch limit the view no longer turns with the mouse, so the model has nothing to
        // trail vertically.
        const bool atPitchLimit = pb.looking && pb.looking->ReachedYMax(pb);
        y = atPitchLimit ? 0 : -(pb.input.mouseY * s.weaponDelayBaseAmount * dt);
    }
    // With the default settings, a mouseX of 3 at a dt of 0.016 gives -0.048, clamped to -0.02.
    // Aiming scales after the clamp, so it also lowers the limit: -0.02 becomes -0.006.
    x = std::clamp(x, -s.weaponDelayMaxAmount, s.weaponDelayMaxAmount);
    y = std::clamp(y, -s.weaponDelayMaxAmount, s.weaponDelayMaxAmount);
    if (f.aiming) {
        x *= s.weaponDelayAimingMultiplier;
        y *= s.weaponDelayAimingMultiplier;
    }
    weaponDelayCurrentX = x;
    weaponDelayCurrentY = y;
    weaponDelayCur = {x, y, 0};

    // Tilt: a roll against the sideways movement.
    if (SceneObject* delay = weaponDelayTransform.get()) {
        Transform& t = delay->transform();
        t.setLocalPosition(lerp(t.localPosition(), weaponDelayCur, dt * s.weaponDelaySmooth));
        glm::quat tilt = kIdentity;
        // A sideways movement of 1 at the default intensity gives a roll of -5 degrees. When tilt
        // is off, the target stays the identity, so a roll in progress eases out instead of
        // freezing.
        if (s.weaponTiltEnabled && (!f.aiming || s.weaponTiltEnabledWhileAiming)) {
            const float sideways = pb.movement ? pb.movement->GetMovementDirection(pb).x : 0.0f;
            tilt = euler(0, 0, -(sideways * s.weaponTiltIntensity));
        }
        t.setLocalRotation(slerp(t.localRotation(), tilt, dt * s.weaponTiltReturnSpeed));
    }
    // The landing kick and the recoil ease back.
    if (SceneObject* fall = weaponFallTransform.get())
        fall->transform().setLocalRotation(
            slerp(fall->transform().localRotation(), kIdentity, dt * s.fallDownReturnSpeed));
    easeRecoil(pb, f.recoilReturnSpeed);

    // The run pose, or back to rest at twice the rate.
    const bool running = f.id == 2;
    // Aiming doesn't block the pose or the returned value, only the start of the weapon's own run
    // animation in canStartRun.
    const bool runPose = running && f.ready && !f.reloading;
    if (Animator* rig = genericAnimator.get())
        rig->setFloat("speed", f.id != 0 ? f.speed : 1.0f);
    if (model) {
        Transform& t = model->transform();
        // With a runSmooth of 5 and a dt of 0.02, the model covers 0.1 of the gap per frame going
        // into the run pose and 0.2 coming out.
        const float rate = dt * model->runSmooth * (runPose ? 1 : 2);
        t.setLocalPosition(lerp(t.localPosition(), runPose ? model->runPos : glm::vec3(0), rate));
        t.setLocalRotation(
            slerp(t.localRotation(), runPose ? euler(model->runRot) : kIdentity, rate));
    }

    const float idleSpeed = model ? model->idleSpeed() : 1.0f;
    // Named clips go back to idle whenever nothing plays.
    if (ClipAnimation* clips = model ? model->legacyAnim.get() : nullptr;
        clips && !clips->isPlaying() && f.ready) {
        // An empty clip name means the model has no such idle, and nothing is started.
        if (const std::string idle = model->idleClip(f.magazineEmpty); !idle.empty())
            loop(*clips, idle, idleSpeed);
    }

    Animator* rig = genericAnimator.get();
    // Recording 0 makes the next frame after aiming see a change if the player is still walking or
    // running, so the rig fades back into that state.
    if (f.aiming && !s.enableWalkAnimationWhileAiming) {
        if (rig)
            rig->crossFade("Idle", 0.3f);
        lastWeaponAnimationID = 0;
        return runPose;
    }
    const bool canStartRun = running && !f.aiming && f.ready && !f.reloading;
    // The rig needs no new crossfade while the id stays the same, but the weapon's own run
    // animation may. If a run begins during a reload, id 2 is recorded without starting it; once
    // the reload ends, this branch starts it.
    if (f.id == lastWeaponAnimationID) {
        if (!s.useGenericRunAnim) {
            if (canStartRun && !startedRunAnimation) {
                startedRunAnimation = true;
                setRunAnimation(true, f.magazineEmpty, idleSpeed);
            } else if (!running && startedRunAnimation) {
                startedRunAnimation = false;
                setRunAnimation(false, f.magazineEmpty, idleSpeed);
            }
        }
        return runPose;
    }
    if (running) {
        if (s.useGenericRunAnim) {
            if (rig)
                rig->crossFade("Run", 0.2f);
        } else {
            // The weapon's own animation shows the run here, so the rig is held in "Idle" to keep
            // its bob from adding to it.
            if (rig)
                rig->crossFade("Idle", 0.3f);
            if (!startedRunAnimation && f.ready && !f.reloading) {
                startedRunAnimation = true;
                setRunAnimation(true, f.magazineEmpty, idleSpeed);
            }
        }
    } else if (f.id == 1) {
        if (rig)
            rig->crossFade(s.useGenericWalkAnim ? "Walk" : "Idle",
                           s.useGenericWalkAnim ? 0.2f : 0.3f);
        if (startedRunAnimation && !s.useGenericRunAnim) {
            startedRunAnimation = false;
            setRunAnimation(false, f.magazineEmpty, idleSpeed);
        }
    } else {
        if (rig)
            rig->crossFade("Idle", 0.3f);
        if (startedRunAnimation) {
            startedRunAnimation = false;
            if (Animator* own = model ? model->anim.get() : nullptr)
                own->setTrigger("End Run");
        }
    }
    lastWeaponAnimationID = f.id;
    return runPose;
}

void GunViewModel::easeRecoil(Zerk_PlayerBehaviour& pb, float returnSpeed) {
    pb.recoilApplyRotation = slerp(pb.recoilApplyRotation, kIdentity, frameTime(pb) * returnSpeed);
}

// An animator takes precedence over named clips. The caller updates startedRunAnimation, since
// this method only sends the change.
void GunViewModel::setRunAnimation(bool run, bool empty, float idleSpeed) const {
    ViewModelRenderer* model = renderer.get();
    if (!model)
        return;
    if (Animator* own = model->anim.get()) {
        // The opposite trigger is cleared first, so a request still pending from the last change
        // can't undo this one.
        own->resetTrigger(run ? "End Run" : "Start Run");
        own->setTrigger(run ? "Start Run" : "End Run");
    } else if (ClipAnimation* clips = model->legacyAnim.get()) {
        const std::string clip = run ? model->runClip(empty) : model->idleClip(empty);
        if (!clip.empty())
            loop(*clips, clip, run ? 1.0f : idleSpeed);
    }
}

// The turn is spread over several frames by a routine run through the scene's helper, so without a
// scene or a built stack there is no kick.
void GunViewModel::kick(Zerk_PlayerBehaviour& pb, const GunViewModelSettings& s,
                        bool wasFallDamageApplied) const {
    SceneObject* fall = weaponFallTransform.get();
    Scene* scene = pb.scene();
    if (!fall || !scene)
        return;
    // With the defaults and a random yaw of 4, fall damage gives a pitch of 10 and a yaw of 4
    // degrees; a plain landing gives about 3.3 and 2.
    const float r = pb.random().range(s.fallDownMinOffset, s.fallDownMaxoffset);
    const glm::vec3 target = wasFallDamageApplied ? glm::vec3(s.fallDownAmount, r, 0)
                                                  : glm::vec3(s.fallDownAmount / 3, r * 0.5f, 0);
    Zerk_ModuleRoutineHelper::of(*scene).run(
        Kick(Ref<SceneObject>(fall), euler(target), s.fallDownTime));
}

// Turns the transform by `by` over `time` seconds from where it is; the per-frame return of the
// view model pulls it back afterwards.
Routine GunViewModel::Kick(Ref<SceneObject> target, glm::quat by, float time) {
    // The Ref is taken by value so that it lives in the coroutine across frames. It is tested
    // again after every wait, because the object may be gone by then.
    if (!target)
        co_return;
    const glm::quat start = target->transform().localRotation();
    const glm::quat end = start * by;
    float t = 0;
    while (target && t < 1) {
        const float dt = static_cast<float>(target->runtime()->time().delta());
        // At 0.1 seconds and a dt of 0.016, t grows by 0.16 a frame and the seventh step is capped
        // at 1. A time of zero or less finishes in one step and avoids the division.
        t = time > 0 ? std::min(t + dt / time, 1.0f) : 1.0f;
        // Interpolates from the stored start, not from the current rotation, so what animate eased
        // back in the meantime is overwritten until the kick ends.
        target->transform().setLocalRotation(slerp(start, end, t));
        co_await nextFrame();
    }
}

// ---- the gun's view model

void Zerk_ModernWeaponScript::AnimateWeapon(Zerk_PlayerBehaviour& pb, RuntimeData* rd, int id,
                                            float speed) const {
    // Runtime data of another type yields null and the call does nothing. The script itself is
    // const here: what changes is kept in the runtime data and on the player.
    WeaponControllerRuntimeData* data = runtimeDataAs<WeaponControllerRuntimeData>(rd);
    if (!data)
        return;
    // A bot has no view model, but its shots kick its aim as a player's do: the kick eases back
    // all the same, or each shot would lift its aim for good.
    if (pb.isBot) {
        GunViewModel::easeRecoil(pb, recoilReturnSpeed);
        return;
    }
    GunViewModelFrame frame;
    frame.id = id;
    frame.speed = speed;
    frame.aiming = data->isAiming;
    frame.ready = data->isSelectedAndReady;
    frame.reloading = data->reloadInProgress;
    frame.magazineEmpty = data->bulletsLeft == 0;
    frame.recoilReturnSpeed = recoilReturnSpeed;
    // The gun passes itself as the settings, and animate updates its startedRunAnimation flag in
    // place.
    if (data->viewModel.animate(pb, *this, frame, data->startedRunAnimation))
        data->lastRun = pb.time().now();
}

void Zerk_ModernWeaponScript::FallDownEffect(Zerk_PlayerBehaviour& pb, RuntimeData* rd,
                                             bool wasFallDamageApplied) const {
    if (WeaponControllerRuntimeData* data = runtimeDataAs<WeaponControllerRuntimeData>(rd))
        data->viewModel.kick(pb, *this, wasFallDamageApplied);
}

} // namespace Zerk
