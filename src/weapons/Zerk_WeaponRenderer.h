#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Animator;
class ClipAnimation;
class ParticleSystem;
class Renderer;

// How a weapon's view model turns the camera: copying a bone's rotation, or looking from a bone
// at a target.
enum class CameraAnimationType { Copy = 0, LookAt = 1 };

// The clip names a view model without an animator plays from its named clips.
class Zerk_WeaponRendererLegacyAnimations : public Cloneable<Zerk_WeaponRendererLegacyAnimations> {
public:
    std::string idle = "Idle";
    std::string idleEmpty = "Idle Empty";
    float idleAnimationSpeed = 1;
    std::string run = "Run";
    std::string runEmpty = "Run";
    std::string draw = "Draw";
    std::string drawEmpty = "Draw Empty";
    std::string putaway = "Putaway";
    std::string putawayEmpty = "Putaway Empty";
    std::string dryFire = "Dry Fire";
    std::string fire = "Fire";
    std::string fireAim = "Fire Aim";
    std::string fireLast = "Fire Last";
    std::string reloadProceduralStart = "Reload Procedural Start";
    std::string reloadProceduralStartEmpty = "Reload Procedural Start Empty";
    std::string reloadProceduralInsert = "Reload Procedural Insert";
    std::string reloadProceduralEnd = "Reload Procedural End";
    std::string reload = "Reload";
    std::string reloadEmpty = "Reload Empty";
};

// The first-person model of any weapon (the root of its first-person template): what draws it,
// what animates it, how it is held while running and how it moves the camera. The guns', knives'
// and grenades' renderers add their own parts and their table of named clips.
class ViewModelRenderer : public Component {
public:
    // Its animator, or without one its named clips.
    Ref<Animator> anim;
    Ref<ClipAnimation> legacyAnim;
    std::vector<Ref<Renderer>> allWeaponRenderers;
    // The pose the model eases into while the player runs (Euler degrees), at this rate.
    glm::vec3 runPos{0};
    glm::vec3 runRot{0};
    float runSmooth = 3;
    // Camera motion taken from the model's animation.
    bool cameraAnimationEnabled = false;
    CameraAnimationType cameraAnimationType = CameraAnimationType::Copy;
    Ref<SceneObject> cameraAnimationBone;
    Ref<SceneObject> cameraAnimationTarget;
    glm::vec3 cameraAnimationReferenceRotation{0};
    // Where the model sits in the loadout preview.
    glm::vec3 customizationMenuOffset{0};

    // Every renderer of the model is enabled.
    bool visible() const;
    void setVisible(bool visible);

    // Without an animator: the named clip played for the animator state `state` (by default the
    // state's own name), the clips looped while idle and while running (a gun's own when its
    // magazine is empty; "" for none), and the idle clip's speed.
    virtual std::string legacyClip(std::string_view state) const { return std::string(state); }
    virtual std::string idleClip(bool empty) const = 0;
    virtual std::string runClip(bool empty) const = 0;
    virtual float idleSpeed() const { return 1; }

    void remapRefs(const RefRemap& remap) override;
};

// The first-person model of a gun: with its muzzle and ejection port.
class Zerk_WeaponRenderer : public Cloneable<Zerk_WeaponRenderer, ViewModelRenderer> {
public:
    Ref<Zerk_WeaponRendererLegacyAnimations> legacyAnimData;
    // Hidden in the loadout preview.
    std::vector<Ref<Renderer>> hideInCustomiazionMenu;
    Ref<SceneObject> shellEjectTransform;
    Ref<ParticleSystem> muzzleFlash;

    // A gun without a table of clip names loops none.
    std::string idleClip(bool empty) const override;
    std::string runClip(bool empty) const override;
    float idleSpeed() const override;

    void remapRefs(const RefRemap& remap) override;
};

// The third-person model of any weapon, in the player model's hands: what draws it and where the
// left hand reaches.
class ThirdPersonModelRenderer : public Component {
public:
    std::vector<Ref<Renderer>> allWeaponRenderers;
    Ref<SceneObject> leftHandIK;

    // Every renderer is enabled.
    bool visible() const;
    virtual void setVisible(bool visible);
    // Every renderer casts its shadow without being seen (the local player in first person).
    bool shadowsOnly() const;
    void setShadowsOnly(bool shadowsOnly);

    void remapRefs(const RefRemap& remap) override;
};

// The third-person model of a gun: its muzzle, ejection port and attachments.
class Zerk_ThirdPersonWeaponRenderer
    : public Cloneable<Zerk_ThirdPersonWeaponRenderer, ThirdPersonModelRenderer> {
public:
    Ref<SceneObject> shellEjectTransform;
    Ref<ParticleSystem> muzzleFlash;
    Ref<SceneObject> attachmentsRoot;
    bool isWeaponSilenced = false;

    // Also shows or hides the attachments.
    void setVisible(bool visible) override;

    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
