#include "weapons/GunPresentation.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/GunRuntimeData.h"

namespace Zerk {

namespace {

SceneObject* descendantNamed(SceneObject& root, std::string_view name) {
    SceneObject* found = nullptr;
    root.visit([&](SceneObject& o) {
        if (o.name() == name)
            found = &o;
        return found == nullptr;
    });
    return found;
}

// A curve over metres as the source wants it: over the fraction of its maximum distance.
Curve perMaxDistance(const Curve& metres, float maxRange) {
    if (!(maxRange > 0))
        return metres;
    std::vector<CurveKey> keys = metres.keys();
    for (CurveKey& k : keys) {
        k.time /= maxRange;
        k.inTangent *= maxRange;
        k.outTangent *= maxRange;
    }
    return Curve(std::move(keys));
}

} // namespace

GunModelParts findModelParts(SceneObject& model) {
    GunModelParts parts;
    parts.root = Ref<SceneObject>(model);
    parts.animator = Ref<Animator>(model.getComponentInChildren<Animator>());
    parts.legacyAnimation = Ref<ClipAnimation>(model.getComponentInChildren<ClipAnimation>());
    if (SceneObject* flash = descendantNamed(model, "MuzzleFlash"))
        parts.muzzleFlash = Ref<ParticleSystem>(flash->getComponentInChildren<ParticleSystem>());
    parts.shellEjectTransform = Ref<SceneObject>(descendantNamed(model, "ShellEject"));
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
    source->clip = clip;
    source->loop = false;
    source->maxDistance = maxRange;
    source->rolloffMode = RolloffMode::Custom;
    source->rolloffCurve = perMaxDistance(rolloffInMetres, maxRange);
    source->play();
}

void playAnimation(const GunModelParts& parts, std::string_view state, std::string_view clip) {
    if (Animator* animator = parts.animator.get()) {
        animator->play(state, 0, 0);
    } else if (ClipAnimation* clips = parts.legacyAnimation.get(); clips && !clip.empty()) {
        clips->rewind(clip);
        clips->play(clip);
    }
}

void crossFadeAnimation(const GunModelParts& parts, std::string_view state, std::string_view clip,
                        float seconds) {
    if (Animator* animator = parts.animator.get())
        animator->play(state, 0, 0);
    else if (ClipAnimation* clips = parts.legacyAnimation.get())
        clips->crossFade(clip, seconds);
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
    if (SceneObject* root = parts.root.get())
        root->setActive(visible);
}

} // namespace Zerk
