/*
 * Binds content keys for the visible side of weapons, from bullet marks and impact effects to view
 * models and their animation clips. View-model and third-person renderers follow one pattern: an
 * abstract base is registered with the shared fields, then each concrete renderer names it as its
 * base and lists only what it adds. The sets of clips are components of their own, registered
 * apart from the renderers.
 */
#include "weapons/WeaponVisualTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/Zerk_BulletMarks.h"
#include "weapons/Zerk_DestroyTimed.h"
#include "weapons/Zerk_HandheldRenderers.h"
#include "weapons/Zerk_SimpleImpactProcessor.h"
#include "weapons/Zerk_WeaponRenderer.h"

namespace Zerk {

namespace {

template <class R>
void handheldRendererFields(TypeBuilder<R>&& b) {
    // Takes only a temporary builder, since TypeBuilder<R>&& is not a forwarding reference, and
    // returns nothing, so no further fields can be chained after the call. legacyAnimData is bound
    // through R, so each renderer can give it a type of its own.
    b.field("legacyAnimData", &R::legacyAnimData).field("useRunPosRot", &R::useRunPosRot);
}

} // namespace

void registerWeaponVisualTypes(TypeRegistry& r) {
    r.component<Zerk_DestroyTimed>("Zerk_DestroyTimed")
        .field("destroyAfter", &Zerk_DestroyTimed::destroyAfter);
    r.component<Zerk_BulletMarks>("Zerk_BulletMarks")
        .field("bulletMarksRenderer", &Zerk_BulletMarks::bulletMarksRenderer);
    r.record<BulletMarkMaterials>("BulletMarkMaterials")
        .field("materials", &BulletMarkMaterials::materials);
    using P = Zerk_SimpleImpactProcessor;
    // Registered under the Zerk_ImpactParticleProcessor contract, so a different processor can be
    // added as another asset type with its own fields.
    r.asset<P, Zerk_ImpactParticleProcessor>("Zerk_SimpleImpactProcessor")
        .field("impactParticles", &P::impactParticles)
        .field("bulletMarksTemplate", &P::bulletMarksTemplate)
        .field("bulletMarksMaterials", &P::bulletMarksMaterials)
        .field("bulletMarksNormalOffset", &P::bulletMarksNormalOffset)
        .field("bulletMarksLifetime", &P::bulletMarksLifetime)
        .field("enemyImpactParticles", &P::enemyImpactParticles);

    using L = Zerk_WeaponRendererLegacyAnimations;
    // These are the clips alone; durations such as reloadTimeOne and reloadProceduralEndTime are
    // authored on the gun asset. Nothing here derives one from the other, so a replaced clip may
    // need its time changed there too.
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
    r.enumeration<CameraAnimationType>(
        "CameraAnimationType",
        {{"Copy", CameraAnimationType::Copy}, {"LookAt", CameraAnimationType::LookAt}});
    using V = ViewModelRenderer;
    // Registered as abstract: it lends its fields to the three renderers that name V as their
    // base, and has to stay ahead of them.
    r.abstractComponent<V>("ViewModelRenderer")
        .field("anim", &V::anim)
        .field("legacyAnim", &V::legacyAnim)
        .field("allWeaponRenderers", &V::allWeaponRenderers)
        .field("runPos", &V::runPos)
        .field("runRot", &V::runRot)
        .field("runSmooth", &V::runSmooth)
        .field("cameraAnimationEnabled", &V::cameraAnimationEnabled)
        .field("cameraAnimationType", &V::cameraAnimationType)
        .field("cameraAnimationBone", &V::cameraAnimationBone)
        .field("cameraAnimationTarget", &V::cameraAnimationTarget)
        .field("cameraAnimationReferenceRotation", &V::cameraAnimationReferenceRotation)
        .field("customizationMenuOffset", &V::customizationMenuOffset);
    using R = Zerk_WeaponRenderer;
    r.component<R, V>("Zerk_WeaponRenderer")
        .field("legacyAnimData", &R::legacyAnimData)
        .field("hideInCustomiazionMenu", &R::hideInCustomiazionMenu)
        .field("shellEjectTransform", &R::shellEjectTransform)
        .field("muzzleFlash", &R::muzzleFlash);
    using T = ThirdPersonModelRenderer;
    // Plays the same part for the third-person models, so a field added here reaches the gun,
    // melee and grenade versions together.
    r.abstractComponent<T>("ThirdPersonModelRenderer")
        .field("allWeaponRenderers", &T::allWeaponRenderers)
        .field("leftHandIK", &T::leftHandIK);
    using TG = Zerk_ThirdPersonWeaponRenderer;
    r.component<TG, T>("Zerk_ThirdPersonWeaponRenderer")
        .field("shellEjectTransform", &TG::shellEjectTransform)
        .field("muzzleFlash", &TG::muzzleFlash)
        .field("attachmentsRoot", &TG::attachmentsRoot);

    using ML = Zerk_MeleeRendererLegacyAnimations;
    r.component<ML>("Zerk_MeleeRendererLegacyAnimations")
        .field("draw", &ML::draw)
        .field("putaway", &ML::putaway)
        .field("idle", &ML::idle)
        .field("run", &ML::run);
    using GL = Zerk_GrenadeRendererLegacyAnimations;
    r.component<GL>("Zerk_GrenadeRendererLegacyAnimations")
        .field("draw", &GL::draw)
        .field("putaway", &GL::putaway)
        .field("pullPin", &GL::pullPin)
        .field("throwNade", &GL::throwNade)
        .field("quickPullPin", &GL::quickPullPin)
        .field("quickThrow", &GL::quickThrow)
        .field("idle", &GL::idle)
        .field("run", &GL::run);
    handheldRendererFields(r.component<Zerk_MeleeRenderer, V>("Zerk_MeleeRenderer"));
    handheldRendererFields(r.component<Zerk_GrenadeRenderer, V>("Zerk_GrenadeRenderer"));
    // The third-person melee and grenade renderers add no fields, so content sets only what comes
    // with T, allWeaponRenderers and leftHandIK. They still need registering to be known by name.
    r.component<Zerk_ThirdPersonMeleeRenderer, T>("Zerk_ThirdPersonMeleeRenderer");
    r.component<Zerk_ThirdPersonGrenadeRenderer, T>("Zerk_ThirdPersonGrenadeRenderer");
}

} // namespace Zerk
