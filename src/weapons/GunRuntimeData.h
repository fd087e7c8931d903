#pragma once

#include "platform/core/Ref.h"
#include "weapons/GunViewModel.h"
#include "weapons/WeaponRuntimeData.h"

#include <limits>

namespace Zerk {

class Animator;
class AudioSource;
class ClipAnimation;
class ParticleSystem;
class SceneObject;
class ThirdPersonModelRenderer;
class ViewModelRenderer;
class Zerk_WeaponRendererLegacyAnimations;

// The parts of one model of the gun (first- or third-person) that shots and reloads play on,
// taken from the renderer on the root of the model's template. Any of them may be missing: a gun
// without a model still fires, it only shows less.
struct GunModelParts {
    // One of the two, by the model's kind.
    Ref<ViewModelRenderer> renderer;
    Ref<ThirdPersonModelRenderer> tpRenderer;
    Ref<Animator> animator;
    // Used where the model has no animator, with the clip names it gives.
    Ref<ClipAnimation> legacyAnimation;
    Ref<Zerk_WeaponRendererLegacyAnimations> legacyNames;
    Ref<ParticleSystem> muzzleFlash;
    Ref<SceneObject> shellEjectTransform;
};

// A gun carried by the player simulated on this client: the ammunition it owns, the state of its
// trigger, reload and aim, and the parts of its models and sound sources.
struct WeaponControllerRuntimeData : WeaponRuntimeData {
    GunModelParts weaponRenderer;
    GunModelParts tpWeaponRenderer;
    bool isSelectedAndReady = false;
    bool isFiring = false;
    double lastFire = -std::numeric_limits<double>::infinity();
    int bulletsLeft = 0;
    int bulletsLeftToReload = 0;
    double lastRun = -std::numeric_limits<double>::infinity();
    bool reloadInProgress = false;
    double reloadNextEnd = 0;
    int reloadPhase = 0;
    bool cancelProceduralReload = false;
    bool isAiming = false;
    float aimingProgress = 0;
    // The first-person model is hidden behind the full-screen scope.
    bool sniperWeaponHidden = false;
    Ref<SceneObject> aimingTransform;
    // The sway, tilt, landing kick and bobbing between the aiming transform and the model.
    GunViewModel viewModel;
    bool shellEjectEnabled = false;
    double shellEjectNext = 0;
    // 0 none, 1 after a normal shot, 2 after the last cartridge of the magazine.
    int boltActionState = 0;
    double boltActionTime = 0;
    float sprayPatternState = 0;
    bool startedRunAnimation = false;
    Ref<AudioSource> soundFire;
    Ref<AudioSource> soundReload;
    Ref<AudioSource> soundOther;
    // Edge detection of the fire, aim and reload inputs.
    bool lastLmb = false;
    bool lastRmb = false;
    bool lastReload = false;

    bool isAimedIn() const { return aimingProgress > 0.999f; }

    std::optional<DropAmmo> dropAmmo() const override {
        return DropAmmo{bulletsLeft, bulletsLeftToReload};
    }
    void setAmmo(int left, int toReload) override {
        bulletsLeft = left;
        bulletsLeftToReload = toReload;
    }
};

// The same gun on a remote copy: only what its replay needs.
struct WeaponControllerOthersRuntimeData : WeaponRuntimeData {
    GunModelParts tpWeaponRenderer;
    bool isFiring = false;
    double lastFire = -std::numeric_limits<double>::infinity();
    bool shellEjectEnabled = false;
    double shellEjectNext = 0;
    int boltActionState = 0;
    double boltActionTime = 0;
};

} // namespace Zerk
