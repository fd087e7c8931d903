/*
 * Animates the body others see and turns it into a ragdoll at death. lateUpdate measures how far
 * the entity moved in the frame, and the next update smooths that speed and feeds it to the
 * animator. The weapon calls play states by name on layers 1 and 2, and do nothing to the pose
 * without an animator. CreateRagdoll ends the component's life: it reads the death data from the
 * entity, detaches the body and removes the component. SetupModel has to run first, since the
 * frame methods return early without kpb.
 */
#include "player/Zerk_ThirdPersonModernPlayerModel.h"

#include "contracts/Loadout.h"
#include "contracts/Zerk_GameInformation.h"
#include "match/Zerk_IngameMain.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerCameras.h"
#include "player/Zerk_PlayerModules.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <iterator>

namespace Zerk {

namespace {

// Where the colliders of a dead body go, out of the way of shots and of the living.
constexpr int kRagdollLayer = 11;

} // namespace

void Zerk_ThirdPersonModernPlayerModel::SetupModel(Zerk_PlayerBehaviour& pb) {
    kpb = Ref<Zerk_PlayerBehaviour>(&pb);
    // Both start at the entity's position, so the first lateUpdate does not measure a jump from
    // the origin.
    position = oldPosition = pb.transform().position();
}

void Zerk_ThirdPersonModernPlayerModel::update() {
    if (!kpb)
        return;
    const float dt = static_cast<float>(time().delta());
    // The factor grows with the frame time: at 0.02 s it is 0.2, so a fifth of the gap to rawSpeed
    // closes.
    smoothedSpeed = lerp(smoothedSpeed, rawSpeed, dt * 10);
    if (!anim)
        return;
    anim->setFloat("walkSpeed", smoothedSpeed, 0.1f, dt);
    anim->setFloat("walkX", localDirection.x, 0.1f, dt);
    anim->setFloat("walkZ", localDirection.z, 0.1f, dt);
}

void Zerk_ThirdPersonModernPlayerModel::lateUpdate() {
    if (!kpb)
        return;
    const float dt = static_cast<float>(time().delta());
    // Without elapsed time the division below has no meaning. oldPosition stays as it was, so a
    // move made meanwhile counts in the next frame that has time.
    if (dt <= 0) {
        rawSpeed = smoothedSpeed = 0;
        return;
    }
    const Transform& entity = kpb->transform();
    position = entity.position();
    const glm::vec3 moved = position - oldPosition;
    const float length = glm::length(moved);
    rawSpeed = length / dt;
    // A still entity gets a zero direction, because dividing by its zero length would give NaN.
    direction = length > 0 ? moved / length : glm::vec3(0);
    localDirection = entity.inverseTransformDirection(direction);
    oldPosition = position;
}

void Zerk_ThirdPersonModernPlayerModel::castShadowsOnly(bool only) {
    const ShadowMode mode = only ? ShadowMode::ShadowsOnly : ShadowMode::On;
    for (const Ref<Renderer>& r : fpShadowOnlyRenderers)
        if (r)
            r->shadowMode = mode;
    // Unselected choices are switched too, so one selected later already has the right shadow
    // mode.
    for (const CustomizationSlot& slot : customizationSlots)
        for (const PlayerModelCustomization& choice : slot.customizations)
            for (const auto& behaviour : choice.customizationBehaviours)
                if (auto* looks =
                        dynamic_cast<Zerk_PlayerModelCustomizationRenderer*>(behaviour.get()))
                    for (const Ref<Renderer>& r : looks->renderers)
                        if (r)
                            r->shadowMode = mode;
}

void Zerk_ThirdPersonModernPlayerModel::FirstPerson() {
    castShadowsOnly(true);
}

void Zerk_ThirdPersonModernPlayerModel::ThirdPerson() {
    castShadowsOnly(false);
}

void Zerk_ThirdPersonModernPlayerModel::FirstThirdPersonChanged(Zerk_PlayerBehaviour&,
                                                                int perspective) {
    castShadowsOnly(perspective == 0);
}

void Zerk_ThirdPersonModernPlayerModel::SetAnimType(const std::string& animType, bool) {
    if (!anim)
        return;
    const Zerk_GameInformation* game = kpb ? kpb->gameInformation.get() : nullptr;
    // Before SetupModel, or when the entity has no game information, the running match supplies
    // it.
    if (!game) {
        const auto* match = runtime().findObjectOfType<Zerk_IngameMain>();
        game = match ? match->game() : nullptr;
    }
    if (!game)
        return;
    for (const AnimatorSetInformation& set : game->allAnimatorAnimationSets)
        if (set.prefix == animType) {
            // The type is set before the trigger, so the state change can start with the new set.
            // An unknown prefix does not get here and leaves the animator as it is.
            anim->setInteger("animType", set.type);
            anim->setTrigger("ChangeState");
            return;
        }
}

void Zerk_ThirdPersonModernPlayerModel::PlayWeaponFireAnimation(const std::string& animType) {
    // Any type other than exactly "Rifle" uses the pistol state.
    if (anim)
        anim->play(animType == "Rifle" ? "Fire Rifle" : "Fire Pistol", 2);
}

void Zerk_ThirdPersonModernPlayerModel::PlayWeaponReloadAnimation(const std::string& animType) {
    if (anim)
        anim->crossFade(animType == "Rifle" ? "Reload Rifle" : "Reload Pistol", 0.1f, 1);
}

void Zerk_ThirdPersonModernPlayerModel::PlayMeleeAnimation(int animation, int state) {
    static constexpr const char* kStab[] = {"Stab Windup", "Stab Miss", "Stab Hit",
                                            "Stab Hit Object"};
    static constexpr const char* kCharge[] = {"Charge", "Charge Windup", "Charge Miss",
                                              "Charge Hit", "Charge Hit Object"};
    if (!anim || state < 0)
        return;
    const auto s = static_cast<size_t>(state);
    // Animation 0 is a stab and 1 a charge, with `state` as the index: animation 1 with state 3
    // plays "Charge Hit". A state past the end of its table plays nothing.
    if (animation == 0 && s < std::size(kStab))
        anim->crossFade(kStab[s], 0.1f, 1);
    else if (animation == 1 && s < std::size(kCharge))
        anim->crossFade(kCharge[s], 0.1f, 1);
}

void Zerk_ThirdPersonModernPlayerModel::PlayGrenadeAnimation(int animation) {
    if (anim && (animation == 0 || animation == 1))
        anim->crossFade(animation == 0 ? "PullPin" : "Throw", 0.1f, 1);
}

void Zerk_ThirdPersonModernPlayerModel::AbortWeaponAnimations() {
    if (anim) {
        anim->crossFade("Null", 0.05f, 1);
        anim->crossFade("Null", 0.05f, 2);
    }
    if (reloadSoundSource)
        reloadSoundSource->stop();
}

void Zerk_ThirdPersonModernPlayerModel::CreateRagdoll() {
    Zerk_PlayerBehaviour* pb = kpb.get();
    if (pb && pb->voiceManager)
        pb->voiceManager->PlayDeathSound(*pb, pb->deathSoundCategory, pb->deathSoundID);

    // Released before the velocity and the shot's force are applied below, since a kinematic body
    // does not respond to them.
    for (const Ref<Physics::Rigidbody>& body : rigidbodies)
        if (body)
            body->setKinematic(false);
    // The limbs stay in the pose they had.
    if (anim)
        runtime().destroy(*anim);
    for (const Ref<Physics::Collider>& c : raycastColliders) {
        if (!c)
            continue;
        c->setTrigger(false);
        c->object().setLayer(kRagdollLayer);
    }
    // Each body takes over the player's velocity, so one killed while running falls onward.
    if (pb && pb->movement) {
        const glm::vec3 velocity = pb->movement->GetVelocity(*pb);
        for (const Ref<Physics::Rigidbody>& body : rigidbodies)
            if (body)
                body->setVelocity(velocity);
    }
    castShadowsOnly(false);
    if (pb && pb->isController && !pb->isBot && deathCamera)
        deathCamera->SetupDeathCamera(*this);

    // Out of the entity, so that it outlives it; the third-person weapons go with the entity.
    transform().setParent(nullptr);
    if (weaponsInHandsGo)
        runtime().destroy(*weaponsInHandsGo);
    // The part indexes rigidbodies: with 11 bodies, 0 to 10 are in range, while 11 or an empty
    // entry pushes nothing and logs. With zero force a bad part stays silent, as there is no push
    // to lose.
    if (pb) {
        const int part = pb->ragdollId;
        if (part >= 0 && static_cast<size_t>(part) < rigidbodies.size() && rigidbodies[part])
            rigidbodies[part]->addForceAtPosition(pb->ragdollForward * pb->ragdollForce,
                                                  pb->ragdollPoint);
        else if (pb->ragdollForce != 0)
            log().warning("[Player Model] Ragdoll part {} of {} is not one of its {} bodies; the "
                          "shot pushes nothing.",
                          part, object().name(), rigidbodies.size());
    }
    // Stamped before the limit is checked, so this body is counted too, and as the newest it is
    // the last to go.
    object().addComponent<Zerk_Ragdoll>().since = time().now();
    keepRagdollsWithinLimit();
    // The body lies for ragdollLiveTime seconds; the component is destroyed without that delay,
    // which ends its per-frame work.
    runtime().destroy(object(), ragdollLiveTime);
    runtime().destroy(*this);
}

void Zerk_ThirdPersonModernPlayerModel::keepRagdollsWithinLimit() {
    if (ragdollLimit <= 0)
        return;
    std::vector<Zerk_Ragdoll*> lying;
    for (Zerk_Ragdoll* r : runtime().findObjectsOfType<Zerk_Ragdoll>())
        if (r->object().scene() == object().scene())
            lying.push_back(r);
    if (lying.size() <= static_cast<size_t>(ragdollLimit))
        return;
    std::stable_sort(lying.begin(), lying.end(), [](const Zerk_Ragdoll* a, const Zerk_Ragdoll* b) {
        return a->since < b->since;
    });
    // With 10 bodies and a limit of 8, indexes 0 and 1 go, the two oldest.
    for (size_t i = 0; i + static_cast<size_t>(ragdollLimit) < lying.size(); ++i)
        runtime().destroy(lying[i]->object());
}

void Zerk_ThirdPersonModernPlayerModel::remapRefs(const RefRemap& remap) {
    // The base class remaps the references it declares; a Ref member added to this class needs its
    // own line here.
    Zerk_ThirdPersonPlayerModel::remapRefs(remap);
    for (Ref<Renderer>& r : fpShadowOnlyRenderers)
        remap(r);
    for (Ref<Physics::Collider>& c : raycastColliders)
        remap(c);
    for (Ref<Physics::Rigidbody>& b : rigidbodies)
        remap(b);
    remap(anim);
    remap(deathCamera);
    remap(kpb);
}

} // namespace Zerk
