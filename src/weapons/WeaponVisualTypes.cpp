/*
 * Registers the visual side of weapons with a TypeRegistry: timed removal, bullet marks, impact
 * effects, and the first- and third-person weapon renderers. Each type gets its string name and a
 * chain of named fields, with the record and the enumeration placed ahead of the types whose
 * fields go with them. The short aliases P, L, R and T only abbreviate class names within the
 * function.
 */
#include "weapons/WeaponVisualTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/Zerk_BulletMarks.h"
#include "weapons/Zerk_DestroyTimed.h"
#include "weapons/Zerk_SimpleImpactProcessor.h"
#include "weapons/Zerk_WeaponRenderer.h"

namespace Zerk {

void registerWeaponVisualTypes(TypeRegistry& r) {
    r.component<Zerk_DestroyTimed>("Zerk_DestroyTimed")
        .field("destroyAfter", &Zerk_DestroyTimed::destroyAfter);
    r.component<Zerk_BulletMarks>("Zerk_BulletMarks")
        .field("bulletMarksRenderer", &Zerk_BulletMarks::bulletMarksRenderer);
    // A record that holds one list of materials, registered just ahead of the processor and its
    // bulletMarksMaterials field.
    r.record<BulletMarkMaterials>("BulletMarkMaterials")
        .field("materials", &BulletMarkMaterials::materials);
    using P = Zerk_SimpleImpactProcessor;
    // Registered under the contract Zerk_ImpactParticleProcessor, the second template argument, so
    // this is one implementation of it.
    r.asset<P, Zerk_ImpactParticleProcessor>("Zerk_SimpleImpactProcessor")
        .field("impactParticles", &P::impactParticles)
        .field("bulletMarksTemplate", &P::bulletMarksTemplate)
        .field("bulletMarksMaterials", &P::bulletMarksMaterials)
        .field("bulletMarksNormalOffset", &P::bulletMarksNormalOffset)
        .field("bulletMarksLifetime", &P::bulletMarksLifetime)
        .field("enemyImpactParticles", &P::enemyImpactParticles);

    using L = Zerk_WeaponRendererLegacyAnimations;
    // The plain and the Empty clips are separate entries, and nothing here fills a missing one
    // from its counterpart.
    r.component<L>("Zerk_WeaponRendererLegacyAnimations")
        .field("idle", &L::idle)
        .field("idleEmpty", &L::idleEmpty)
        .field("idleAnimationSpeed", &L::idleAnimationSpeed)
        .field("run", &L::run)
        .field("runEmpty", &L::runEmpty)
        .field("draw", &L::draw)
        .field("drawEmpty", &L::drawEmpty)
        .field("putaway", &L::putaway)
        .field("putawayEmpty", &L::putawayEmpty)
        .field("dryFire", &L::dryFire)
        .field("fire", &L::fire)
        .field("fireAim", &L::fireAim)
        .field("fireLast", &L::fireLast)
        .field("reloadProceduralStart", &L::reloadProceduralStart)
        .field("reloadProceduralStartEmpty", &L::reloadProceduralStartEmpty)
        .field("reloadProceduralInsert", &L::reloadProceduralInsert)
        .field("reloadProceduralEnd", &L::reloadProceduralEnd)
        .field("reload", &L::reload)
        .field("reloadEmpty", &L::reloadEmpty);
    // Tied by name and not by number, ahead of the renderer whose cameraAnimationType selects one
    // of the two.
    r.enumeration<CameraAnimationType>(
        "CameraAnimationType",
        {{"Copy", CameraAnimationType::Copy}, {"LookAt", CameraAnimationType::LookAt}});
    using R = Zerk_WeaponRenderer;
    // anim and legacyAnim are both registered, and this table does not make them exclude each
    // other.
    r.component<R>("Zerk_WeaponRenderer")
        .field("anim", &R::anim)
        .field("legacyAnim", &R::legacyAnim)
        .field("legacyAnimData", &R::legacyAnimData)
        .field("allWeaponRenderers", &R::allWeaponRenderers)
        .field("hideInCustomiazionMenu", &R::hideInCustomiazionMenu)
        .field("shellEjectTransform", &R::shellEjectTransform)
        .field("muzzleFlash", &R::muzzleFlash)
        .field("runPos", &R::runPos)
        .field("runRot", &R::runRot)
        .field("runSmooth", &R::runSmooth)
        .field("cameraAnimationEnabled", &R::cameraAnimationEnabled)
        .field("cameraAnimationType", &R::cameraAnimationType)
        .field("cameraAnimationBone", &R::cameraAnimationBone)
        .field("cameraAnimationTarget", &R::cameraAnimationTarget)
        .field("cameraAnimationReferenceRotation", &R::cameraAnimationReferenceRotation)
        .field("customizationMenuOffset", &R::customizationMenuOffset);
    using T = Zerk_ThirdPersonWeaponRenderer;
    // Some field names match those of the first-person renderer, but they are separate entries on
    // a separate class: a change to one does not carry over to the other.
    r.component<T>("Zerk_ThirdPersonWeaponRenderer")
        .field("allWeaponRenderers", &T::allWeaponRenderers)
        .field("shellEjectTransform", &T::shellEjectTransform)
        .field("muzzleFlash", &T::muzzleFlash)
        .field("leftHandIK", &T::leftHandIK)
        .field("attachmentsRoot", &T::attachmentsRoot);
}

} // namespace Zerk
