/*
 * Describes the player itself to the TypeRegistry: the abstract bases of its modules, the player
 * models with their customization, the death camera, camera syncing, hit zones, the network
 * transform and finally Zerk_PlayerBehaviour. It is one straight run of calls with no branches and
 * no state beyond the registry. Where a type registered here is the base of another, the base
 * comes first, and registerPlayerModuleTypes builds on the asset bases, so this has to run before
 * it.
 */
#include "player/PlayerTypes.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "player/Zerk_NetworkTransform.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerCameras.h"
#include "player/Zerk_PlayerDamageMultiplier.h"
#include "player/Zerk_PlayerModules.h"
#include "player/Zerk_ThirdPersonModernPlayerModel.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"

namespace Zerk {

void registerPlayerTypes(TypeRegistry& r) {
    // These carry a name and no fields; the concrete assets bring their own. Those for movement,
    // look, vitals, spawn protection and input are named as bases in PlayerModuleTypes.cpp, so
    // dropping one takes away the parent of the entries there.
    r.abstractAsset<Zerk_MovementBase>("Zerk_MovementBase");
    r.abstractAsset<Zerk_MouseLookBase>("Zerk_MouseLookBase");
    r.abstractAsset<Zerk_WeaponManagerBase>("Zerk_WeaponManagerBase");
    r.abstractAsset<Zerk_VitalsBase>("Zerk_VitalsBase");
    r.abstractAsset<Zerk_PlayerNameUIBase>("Zerk_PlayerNameUIBase");
    r.abstractAsset<Zerk_SpawnProtectionBase>("Zerk_SpawnProtectionBase");
    r.abstractAsset<Zerk_VoiceManagerBase>("Zerk_VoiceManagerBase");
    r.abstractAsset<Zerk_InputManagerBase>("Zerk_InputManagerBase");

    r.abstractComponent<Zerk_PlayerModelCustomizationBehaviour>(
        "Zerk_PlayerModelCustomizationBehaviour");
    // The second type argument names the base, which the abstract entry just above supplies.
    r.component<Zerk_PlayerModelCustomizationRenderer, Zerk_PlayerModelCustomizationBehaviour>(
         "Zerk_PlayerModelCustomizationRenderer")
        .field("renderers", &Zerk_PlayerModelCustomizationRenderer::renderers);
    // The customization is listed from the inside out: this record has the
    // customizationBehaviours, CustomizationSlot has the customizations, and
    // Zerk_ThirdPersonPlayerModel below has the customizationSlots.
    r.record<PlayerModelCustomization>("PlayerModelCustomization")
        .field("name", &PlayerModelCustomization::name)
        .field("customizationBehaviours", &PlayerModelCustomization::customizationBehaviours);
    r.record<CustomizationSlot>("CustomizationSlot")
        .field("name", &CustomizationSlot::name)
        .field("uiPosition", &CustomizationSlot::uiPosition)
        .field("customizations", &CustomizationSlot::customizations);
    // Registered with component, not abstractComponent, although it is also the base of
    // Zerk_ThirdPersonModernPlayerModel below.
    r.component<Zerk_ThirdPersonPlayerModel>("Zerk_ThirdPersonPlayerModel")
        .field("enemyNameAboveHeadTrigger", &Zerk_ThirdPersonPlayerModel::enemyNameAboveHeadTrigger)
        .field("fireSoundSource", &Zerk_ThirdPersonPlayerModel::fireSoundSource)
        .field("reloadSoundSource", &Zerk_ThirdPersonPlayerModel::reloadSoundSource)
        .field("otherSoundSource", &Zerk_ThirdPersonPlayerModel::otherSoundSource)
        .field("voiceSoundSource", &Zerk_ThirdPersonPlayerModel::voiceSoundSource)
        .field("weaponsInHandsGo", &Zerk_ThirdPersonPlayerModel::weaponsInHandsGo)
        .field("customizationSlots", &Zerk_ThirdPersonPlayerModel::customizationSlots);
    using TM = Zerk_ThirdPersonModernPlayerModel;
    // Lists only what the modern model adds; the sound sources and customization slots are bound
    // on the parent entry.
    r.component<TM, Zerk_ThirdPersonPlayerModel>("Zerk_ThirdPersonModernPlayerModel")
        .field("anim", &TM::anim)
        .field("fpShadowOnlyRenderers", &TM::fpShadowOnlyRenderers)
        .field("raycastColliders", &TM::raycastColliders)
        .field("rigidbodies", &TM::rigidbodies)
        .field("ragdollLiveTime", &TM::ragdollLiveTime)
        .field("ragdollLimit", &TM::ragdollLimit)
        .field("deathCamera", &TM::deathCamera);
    r.abstractComponent<Zerk_DeathCameraBase>("Zerk_DeathCameraBase");
    using DC = Zerk_DeathCameraThirdPerson;
    r.component<DC, Zerk_DeathCameraBase>("Zerk_DeathCameraThirdPerson")
        .field("lookAtTransform", &DC::lookAtTransform)
        .field("lookAtSmooth", &DC::lookAtSmooth)
        .field("distanceFovReference", &DC::distanceFovReference)
        .field("smallestFov", &DC::smallestFov);
    using CS = Zerk_DualCameraSyncer;
    r.component<CS>("Zerk_DualCameraSyncer")
        .field("mainCamera", &CS::mainCamera)
        .field("weaponCamera", &CS::weaponCamera)
        .field("copyFov", &CS::copyFov)
        .field("lerpFovReference", &CS::lerpFovReference)
        .field("lerpFovCopy", &CS::lerpFovCopy);
    // These components also set the limits in HitBounds.cpp: the highest damageMultiplier among a
    // player's zones, if above 1, scales the damage accepted, and the number of zones scales the
    // hits a blast may report. With a weapon maximum of 25 and a strongest zone of 4, up to 25 * 4
    // * 1.01 = 101 passes the damage test.
    r.component<Zerk_PlayerDamageMultiplier>("Zerk_PlayerDamageMultiplier")
        .field("damageMultiplier", &Zerk_PlayerDamageMultiplier::damageMultiplier)
        .field("ragdollId", &Zerk_PlayerDamageMultiplier::ragdollId);
    r.component<Zerk_NetworkTransform>("Zerk_NetworkTransform")
        .field("interpolationDelay", &Zerk_NetworkTransform::interpolationDelay)
        .field("teleportDistance", &Zerk_NetworkTransform::teleportDistance);

    using P = Zerk_PlayerBehaviour;
    // gameInformation matters beyond this entry: weaponOf in HitBounds.cpp looks a weapon id up
    // through it, so a player left without one has every reported hit that carries a weapon id
    // refused. State such as isBot, which the same checks read, is not bound here.
    r.component<P, Zerk_PlayerBehaviourBase>("Zerk_PlayerBehaviour")
        .field("gameInformation", &P::gameInformation)
        .field("playerCameraTransform", &P::playerCameraTransform)
        .field("playerCameraAnimationTransform", &P::playerCameraAnimationTransform)
        .field("playerCameraFallDownTransform", &P::playerCameraFallDownTransform)
        .field("playerCameraHitReactionsTransform", &P::playerCameraHitReactionsTransform)
        .field("movement", &P::movement)
        .field("cc", &P::cc)
        .field("footstepSource", &P::footstepSource)
        .field("movementSoundSource", &P::movementSoundSource)
        .field("looking", &P::looking)
        .field("mouseLookObject", &P::mouseLookObject)
        .field("weaponManager", &P::weaponManager)
        .field("weaponsGo", &P::weaponsGo)
        .field("weaponsHitReactions", &P::weaponsHitReactions)
        .field("weaponHitLayers", &P::weaponHitLayers)
        .field("vitalsManager", &P::vitalsManager)
        .field("nameManager", &P::nameManager)
        .field("spawnProtection", &P::spawnProtection)
        .field("botControls", &P::botControls)
        .field("voiceManager", &P::voiceManager)
        .field("inputManager", &P::inputManager);
}

} // namespace Zerk
