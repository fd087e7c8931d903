#pragma once

#include "platform/content/TemplateRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Zerk {

class Animator;
class SceneObject;
class Zerk_PlayerBehaviour;
class ViewModelRenderer;

// How a gun's first-person model moves with the player: it trails the look (sway), rolls with
// sideways movement (tilt), dips on landing (kick), and bobs on a generic rig that plays "Idle",
// "Walk" and "Run". The gun takes these fields from here.
struct GunViewModelSettings {
    // Sway per unit of look input, its limit per axis, its factor while aiming, its follow rate.
    float weaponDelayBaseAmount = 1;
    float weaponDelayMaxAmount = 0.02f;
    float weaponDelayAimingMultiplier = 0.3f;
    float weaponDelaySmooth = 3;
    bool weaponTiltEnabled = true;
    bool weaponTiltEnabledWhileAiming = false;
    // Roll in degrees per unit of sideways movement, and how fast it follows.
    float weaponTiltIntensity = 5;
    float weaponTiltReturnSpeed = 3;
    // The landing kick: pitch, yaw range (degrees), duration and return rate.
    float fallDownAmount = 10;
    float fallDownMinOffset = -6;
    float fallDownMaxoffset = 6;
    float fallDownTime = 0.1f;
    float fallDownReturnSpeed = 1;
    bool enableWalkAnimationWhileAiming = false;
    // The generic rig: a template whose animator plays "Idle", "Walk" and "Run".
    TemplateRef genericGunAnimatorControllerTemplate;
    bool useGenericWalkAnim = true;
    // Run on the generic rig, or on the weapon's own animator ("Start Run" / "End Run").
    bool useGenericRunAnim = true;
};

// Registers the settings as fields of the gun's type.
template <class Builder>
Builder& gunViewModelFields(Builder& b) {
    using S = GunViewModelSettings;
    b.field("weaponDelayBaseAmount", &S::weaponDelayBaseAmount)
        .field("weaponDelayMaxAmount", &S::weaponDelayMaxAmount)
        .field("weaponDelayAimingMultiplier", &S::weaponDelayAimingMultiplier)
        .field("weaponDelaySmooth", &S::weaponDelaySmooth)
        .field("weaponTiltEnabled", &S::weaponTiltEnabled)
        .field("weaponTiltEnabledWhileAiming", &S::weaponTiltEnabledWhileAiming)
        .field("weaponTiltIntensity", &S::weaponTiltIntensity)
        .field("weaponTiltReturnSpeed", &S::weaponTiltReturnSpeed)
        .field("fallDownAmount", &S::fallDownAmount)
        .field("fallDownMinOffset", &S::fallDownMinOffset)
        .field("fallDownMaxoffset", &S::fallDownMaxoffset)
        .field("fallDownTime", &S::fallDownTime)
        .field("fallDownReturnSpeed", &S::fallDownReturnSpeed)
        .field("enableWalkAnimationWhileAiming", &S::enableWalkAnimationWhileAiming)
        .field("genericGunAnimatorControllerTemplate", &S::genericGunAnimatorControllerTemplate)
        .field("useGenericWalkAnim", &S::useGenericWalkAnim)
        .field("useGenericRunAnim", &S::useGenericRunAnim);
    return b;
}

// What the gun is doing this frame, as the view model needs it. `id` is the movement animation
// (0 idle, 1 walk, 2 run) and `speed` its walk speed.
struct GunViewModelFrame {
    int id = 0;
    float speed = 1;
    bool aiming = false;
    bool ready = false;
    bool reloading = false;
    bool magazineEmpty = false;
    // The gun's rate of return from recoil.
    float recoilReturnSpeed = 6;
};

// One player's view model of one gun: the stack of transforms under the gun's root (generic rig,
// "Weapon aiming", "Weapon delay", "Weapon fall", then the model) and the state of its animation.
struct GunViewModel {
    Ref<Animator> genericAnimator;
    Ref<SceneObject> weaponDelayTransform;
    Ref<SceneObject> weaponFallTransform;
    // On the root of the first-person model; none for a model without one.
    Ref<ViewModelRenderer> renderer;
    glm::vec3 weaponDelayCur{0};
    float weaponDelayCurrentX = 0;
    float weaponDelayCurrentY = 0;
    int lastWeaponAnimationID = 0;

    // Builds the stack under `root`, each level at its parent's origin; the rig plays "Idle".
    // Returns "Weapon aiming"; the model goes under weaponFallTransform.
    SceneObject& build(Zerk_PlayerBehaviour& pb, SceneObject& root,
                       const GunViewModelSettings& settings);
    // The model instantiated under weaponFallTransform.
    void setModel(SceneObject& model);
    // Back to rest at a draw or when hidden: the model's pose and the sway target.
    void resetPose();

    // The per-frame motion. `startedRunAnimation`: the weapon's own run animation is playing (the
    // gun clears it when drawn). True when the run pose applied this frame (the gun then counts
    // the player as running, which holds its fire for a moment).
    bool animate(Zerk_PlayerBehaviour& pb, const GunViewModelSettings& settings,
                 const GunViewModelFrame& frame, bool& startedRunAnimation);
    // The player's recoil back towards none, at `returnSpeed`.
    static void easeRecoil(Zerk_PlayerBehaviour& pb, float returnSpeed);
    // The landing kick, harder after fall damage.
    void kick(Zerk_PlayerBehaviour& pb, const GunViewModelSettings& settings,
              bool wasFallDamageApplied) const;

private:
    // The weapon's own run animation on or off: its animator's "Start Run" / "End Run", or its
    // named run or idle clip, looping.
    void setRunAnimation(bool run, bool empty, float idleSpeed) const;
    static Routine Kick(Ref<SceneObject> target, glm::quat by, float time);
};

} // namespace Zerk
