/*
 * Puts gun models into the scene and plays animations, sounds and muzzle flashes on whatever parts
 * those models turn out to have. A template is instantiated, findModelParts reads the renderer on
 * its root into a GunModelParts, and the play and show calls work from that bundle without
 * searching the model again. Animations go to the animator where there is one and to the legacy
 * clips otherwise. A third-person model starts hidden, so it needs a later setModelVisible before
 * it shows.
 */
#include "weapons/GunPresentation.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/Zerk_WeaponRenderer.h"

namespace Zerk {

namespace {

// A curve over metres as the source wants it: over the fraction of its maximum distance.
Curve perMaxDistance(const Curve& metres, float maxRange) {
    // The negated comparison lets zero, negative and NaN ranges all return the curve unchanged
    // instead of dividing by them.
    if (!(maxRange > 0))
        return metres;
    std::vector<CurveKey> keys = metres.keys();
    for (CurveKey& k : keys) {
        // Slopes are value per unit of time, so shrinking the time axis has to steepen them by the
        // same factor. With maxRange 50, a key at 25 metres moves to 0.5 and a slope of -0.02 per
        // metre becomes -1 per full range.
        k.time /= maxRange;
        k.inTangent *= maxRange;
        k.outTangent *= maxRange;
    }
    return Curve(std::move(keys));
}

// The result points into the names object, so it is valid only while that object lives. Null means
// the model gives no names.
const std::string* legacyName(const GunModelParts& parts, LegacyClip clip) {
    const Zerk_WeaponRendererLegacyAnimations* names = parts.legacyNames.get();
    return names ? &(names->*clip) : nullptr;
}

} // namespace

SceneObject* instantiateModel(Zerk_PlayerBehaviour& pb, const TemplateRef& model,
                              SceneObject* parent) {
    if (!model || !parent)
        return nullptr;
    SceneObject& o = pb.runtime().instantiate(*model, parent);
    // Overrides any offset, turn or scale on the template's root, so that the model sits exactly
    // on its parent.
    o.transform().setLocalPosition(glm::vec3(0));
    o.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    o.transform().setLocalScale(glm::vec3(1));
    return &o;
}

// The third-person model of the gun in the player model's hands (or on the model, or on the
// entity, without them). The local player in first person only sees its shadow.
GunModelParts thirdPersonModel(Zerk_PlayerBehaviour& pb, const TemplateRef& model,
                               std::vector<Ref<SceneObject>>& created, bool shadowsOnly) {
    SceneObject* parent = &pb.object();
    if (const Zerk_ThirdPersonPlayerModel* body = pb.thirdPersonPlayerModel.get())
        parent = body->weaponsInHandsGo ? body->weaponsInHandsGo.get() : &body->object();
    SceneObject* o = instantiateModel(pb, model, parent);
    if (!o)
        return {};
    created.emplace_back(*o);
    GunModelParts parts = findModelParts(*o);
    setModelVisible(parts, false);
    setModelShadowsOnly(parts, shadowsOnly);
    return parts;
}

GunModelParts findModelParts(SceneObject& model) {
    GunModelParts parts;
    if (auto* fp = model.getComponent<ViewModelRenderer>()) {
        parts.renderer = Ref<ViewModelRenderer>(fp);
        parts.animator = fp->anim;
        parts.legacyAnimation = fp->legacyAnim;
        // A renderer of another kind can still be shown and animated through its animator, but
        // without legacy names its legacy clips stay silent, and it has no flash or shell port.
        if (auto* gun = dynamic_cast<Zerk_WeaponRenderer*>(fp)) {
            parts.legacyNames = gun->legacyAnimData;
            parts.muzzleFlash = gun->muzzleFlash;
            parts.shellEjectTransform = gun->shellEjectTransform;
        }
    } else if (auto* tp = model.getComponent<ThirdPersonModelRenderer>()) {
        parts.tpRenderer = Ref<ThirdPersonModelRenderer>(tp);
        if (auto* gun = dynamic_cast<Zerk_ThirdPersonWeaponRenderer*>(tp)) {
            parts.muzzleFlash = gun->muzzleFlash;
            parts.shellEjectTransform = gun->shellEjectTransform;
        }
    }
    return parts;
}

void playOnce(AudioSource* source, const AudioClipRef& clip) {
    if (source && !clip.empty())
        source->playOneShot(clip);
}

void playFromModel(AudioSource* source, const AudioClipRef& clip, float maxRange,
                   const Curve& rolloffInMetres) {
    if (!source || clip.empty())
        return;
    // Clip, range and fall-off are all written before play, so the sound does not start with the
    // range of the one before it.
    source->clip = clip;
    source->loop = false;
    source->maxDistance = maxRange;
    source->rolloffMode = RolloffMode::Custom;
    source->rolloffCurve = perMaxDistance(rolloffInMetres, maxRange);
    source->play();
}

void playAnimation(const GunModelParts& parts, std::string_view state, LegacyClip clip) {
    if (Animator* animator = parts.animator.get()) {
        animator->play(state, 0, 0);
    } else if (ClipAnimation* clips = parts.legacyAnimation.get()) {
        const std::string* name = legacyName(parts, clip);
        if (name && !name->empty()) {
            // Rewinding makes a clip that is still running start over, as quickly repeated shots
            // or shells need.
            clips->rewind(*name);
            clips->play(*name);
        }
    }
}

void crossFadeAnimation(const GunModelParts& parts, std::string_view state, LegacyClip clip,
                        float seconds) {
    // Only the legacy clip uses the fade time; an animator restarts the state just as
    // playAnimation does.
    if (Animator* animator = parts.animator.get())
        animator->play(state, 0, 0);
    else if (ClipAnimation* clips = parts.legacyAnimation.get())
        if (const std::string* name = legacyName(parts, clip))
            clips->crossFade(*name, seconds);
}

void setAnimationEnabled(const GunModelParts& parts, bool enabled) {
    if (Animator* animator = parts.animator.get())
        animator->setEnabled(enabled);
    else if (ClipAnimation* clips = parts.legacyAnimation.get())
        clips->setEnabled(enabled);
}

void setEmptyBool(const GunModelParts& parts, bool empty) {
    if (Animator* animator = parts.animator.get())
        animator->setBool("empty", empty);
}

void flashMuzzle(const GunModelParts& parts) {
    if (ParticleSystem* flash = parts.muzzleFlash.get())
        flash->play();
}

void setModelVisible(const GunModelParts& parts, bool visible) {
    if (ViewModelRenderer* fp = parts.renderer.get())
        fp->setVisible(visible);
    if (ThirdPersonModelRenderer* tp = parts.tpRenderer.get())
        tp->setVisible(visible);
}

void setModelShadowsOnly(const GunModelParts& parts, bool shadowsOnly) {
    if (ThirdPersonModelRenderer* tp = parts.tpRenderer.get())
        tp->setShadowsOnly(shadowsOnly);
}

} // namespace Zerk
