#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/vec3.hpp>
#include <string>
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

// The first-person model of a weapon (the root of its first-person template): what draws it,
// what animates it, where its muzzle and ejection port are, and how it is held while running.
class Zerk_WeaponRenderer : public Cloneable<Zerk_WeaponRenderer> {
public:
    // Its animator, or without one its named clips and their names.
    Ref<Animator> anim;
    Ref<ClipAnimation> legacyAnim;
    Ref<Zerk_WeaponRendererLegacyAnimations> legacyAnimData;
    std::vector<Ref<Renderer>> allWeaponRenderers;
    // Hidden in the loadout preview.
    std::vector<Ref<Renderer>> hideInCustomiazionMenu;
    Ref<SceneObject> shellEjectTransform;
    Ref<ParticleSystem> muzzleFlash;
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

    void remapRefs(const RefRemap& remap) override;
};

// The third-person model of a weapon, in the player model's hands: what draws it, its muzzle and
// ejection port, and where the left hand reaches.
class Zerk_ThirdPersonWeaponRenderer : public Cloneable<Zerk_ThirdPersonWeaponRenderer> {
public:
    std::vector<Ref<Renderer>> allWeaponRenderers;
    Ref<SceneObject> shellEjectTransform;
    Ref<ParticleSystem> muzzleFlash;
    Ref<SceneObject> leftHandIK;
    Ref<SceneObject> attachmentsRoot;
    bool isWeaponSilenced = false;

    // Every renderer is enabled; setting it also shows or hides the attachments.
    bool visible() const;
    void setVisible(bool visible);
    // Every renderer casts its shadow without being seen (the local player in first person).
    bool shadowsOnly() const;
    void setShadowsOnly(bool shadowsOnly);

    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
