#pragma once

#include "platform/core/Ref.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"

#include <glm/vec3.hpp>
#include <vector>

namespace Zerk {

class Animator;
class Renderer;
class Zerk_DeathCameraBase;
namespace Physics {
class Rigidbody;
}

// A body that lies on the ground as a ragdoll, and since when.
class Zerk_Ragdoll : public Cloneable<Zerk_Ragdoll> {
public:
    double since = 0;
};

// The body other players see, built from renderers, hit colliders and the bodies its ragdoll falls
// with. In first person the local player's own body only casts its shadow. At death it drops as a
// ragdoll pushed by the killing shot, on every client, and goes after ragdollLiveTime, or earlier
// when more than ragdollLimit bodies lie in the scene (the oldest go first).
class Zerk_ThirdPersonModernPlayerModel
    : public Cloneable<Zerk_ThirdPersonModernPlayerModel, Zerk_ThirdPersonPlayerModel> {
public:
    // Moves the body; none leaves it still.
    Ref<Animator> anim;
    // Shown as a shadow only while the local player looks in first person.
    std::vector<Ref<Renderer>> fpShadowOnlyRenderers;
    // The hit zones: triggers while the player lives, solid parts of the ragdoll after.
    std::vector<Ref<Physics::Collider>> raycastColliders;
    // The ragdoll's bodies by ragdoll part (Zerk_PlayerDamageMultiplier::ragdollId); kinematic
    // while the player lives.
    std::vector<Ref<Physics::Rigidbody>> rigidbodies;
    float ragdollLiveTime = 30;
    // The most ragdolls one scene keeps at once; 0 or less: no limit.
    int ragdollLimit = 8;
    // What the local player watches once dead; none leaves the view on the spawn camera.
    Ref<Zerk_DeathCameraBase> deathCamera;

    // The entity, once set up.
    Ref<Zerk_PlayerBehaviour> kpb;
    // How the entity moved over the last frame (from its position, so remote copies animate
    // from where they are shown), in metres per second and in the entity's own axes.
    glm::vec3 position{0};
    glm::vec3 oldPosition{0};
    float smoothedSpeed = 0;
    float rawSpeed = 0;
    glm::vec3 direction{0};
    glm::vec3 localDirection{0};

    void SetupModel(Zerk_PlayerBehaviour& pb) override;
    void FirstPerson() override;
    void ThirdPerson() override;
    void FirstThirdPersonChanged(Zerk_PlayerBehaviour& pb, int perspective) override;
    void CreateRagdoll() override;
    // Weapon animations on the animator's layers: 1 reloads, melee and grenades, 2 shots.
    void SetAnimType(const std::string& animType, bool noTrans) override;
    void PlayWeaponFireAnimation(const std::string& animType) override;
    void PlayWeaponReloadAnimation(const std::string& animType) override;
    void PlayMeleeAnimation(int animation, int state) override;
    void PlayGrenadeAnimation(int animation) override;
    void AbortWeaponAnimations() override;

    void remapRefs(const RefRemap& remap) override;

protected:
    void update() override;
    void lateUpdate() override;

private:
    void castShadowsOnly(bool only);
    // Removes the oldest ragdolls of the scene while there are more than ragdollLimit.
    void keepRagdollsWithinLimit();
};

} // namespace Zerk
