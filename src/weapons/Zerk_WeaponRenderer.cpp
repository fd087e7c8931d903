/*
 * Shows, hides and re-targets the first-person and third-person models of a weapon. Neither model
 * stores a visibility flag: the queries read the state back from the renderers that the setters
 * write to, so a change made directly on a renderer shows up in the answer.
 */
#include "weapons/Zerk_WeaponRenderer.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"

#include <algorithm>

namespace Zerk {

namespace {

using Renderers = std::vector<Ref<Renderer>>;

// Null entries are skipped, so a list that is empty or holds only nulls counts as enabled.
bool allEnabled(const Renderers& renderers) {
    return std::all_of(renderers.begin(), renderers.end(),
                       [](const Ref<Renderer>& r) { return !r || r->enabled(); });
}

void enableAll(const Renderers& renderers, bool enabled) {
    for (const Ref<Renderer>& r : renderers)
        if (r)
            r->setEnabled(enabled);
}

void remapAll(const RefRemap& remap, Renderers& renderers) {
    for (Ref<Renderer>& r : renderers)
        remap(r);
}

} // namespace

bool Zerk_WeaponRenderer::visible() const {
    return allEnabled(allWeaponRenderers);
}

void Zerk_WeaponRenderer::setVisible(bool visible) {
    enableAll(allWeaponRenderers, visible);
}

// Covers each Ref the class declares; a new Ref field has to be added here too, or it is left out
// of the remapping.
void Zerk_WeaponRenderer::remapRefs(const RefRemap& remap) {
    remap(anim);
    remap(legacyAnim);
    remap(legacyAnimData);
    remapAll(remap, allWeaponRenderers);
    remapAll(remap, hideInCustomiazionMenu);
    remap(shellEjectTransform);
    remap(muzzleFlash);
    remap(cameraAnimationBone);
    remap(cameraAnimationTarget);
}

bool Zerk_ThirdPersonWeaponRenderer::visible() const {
    return allEnabled(allWeaponRenderers);
}

void Zerk_ThirdPersonWeaponRenderer::setVisible(bool visible) {
    enableAll(allWeaponRenderers, visible);
    // The attachments are switched as a whole object; visible() does not look at them.
    if (attachmentsRoot)
        attachmentsRoot->setActive(visible);
}

bool Zerk_ThirdPersonWeaponRenderer::shadowsOnly() const {
    return std::all_of(
        allWeaponRenderers.begin(), allWeaponRenderers.end(),
        [](const Ref<Renderer>& r) { return !r || r->shadowMode == ShadowMode::ShadowsOnly; });
}

void Zerk_ThirdPersonWeaponRenderer::setShadowsOnly(bool shadowsOnly) {
    // Turning this off sets On, not whatever mode a renderer had before. Whether the renderer is
    // enabled stays untouched.
    for (const Ref<Renderer>& r : allWeaponRenderers)
        if (r)
            r->setShadowMode(shadowsOnly ? ShadowMode::ShadowsOnly : ShadowMode::On);
}

void Zerk_ThirdPersonWeaponRenderer::remapRefs(const RefRemap& remap) {
    remapAll(remap, allWeaponRenderers);
    remap(shellEjectTransform);
    remap(muzzleFlash);
    remap(leftHandIK);
    remap(attachmentsRoot);
}

} // namespace Zerk
