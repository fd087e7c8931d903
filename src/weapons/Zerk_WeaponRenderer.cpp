/*
 * Switches weapon models on and off, for the view model and the third-person model, and picks the
 * legacy clip names for idling and running. Visibility is not stored: it is read back from the
 * renderers, so it follows changes made to them elsewhere. The remapRefs methods pass the
 * references on to a RefRemap, derived classes calling their base first.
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

// Unset references count as enabled, so an empty list gives true; one disabled renderer is enough
// for false.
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

bool ViewModelRenderer::visible() const {
    return allEnabled(allWeaponRenderers);
}

void ViewModelRenderer::setVisible(bool visible) {
    enableAll(allWeaponRenderers, visible);
}

// A reference member added to the class has to be added here too, or it keeps its old target.
void ViewModelRenderer::remapRefs(const RefRemap& remap) {
    remap(anim);
    remap(legacyAnim);
    remapAll(remap, allWeaponRenderers);
    remap(cameraAnimationBone);
    remap(cameraAnimationTarget);
}

// Without animation data the name is an empty string, so callers must be ready for one.
std::string Zerk_WeaponRenderer::idleClip(bool empty) const {
    const Zerk_WeaponRendererLegacyAnimations* n = legacyAnimData.get();
    return n ? (empty ? n->idleEmpty : n->idle) : std::string();
}

std::string Zerk_WeaponRenderer::runClip(bool empty) const {
    const Zerk_WeaponRendererLegacyAnimations* n = legacyAnimData.get();
    return n ? (empty ? n->runEmpty : n->run) : std::string();
}

float Zerk_WeaponRenderer::idleSpeed() const {
    return legacyAnimData ? legacyAnimData->idleAnimationSpeed : 1.0f;
}

void Zerk_WeaponRenderer::remapRefs(const RefRemap& remap) {
    ViewModelRenderer::remapRefs(remap);
    remap(legacyAnimData);
    remapAll(remap, hideInCustomiazionMenu);
    remap(shellEjectTransform);
    remap(muzzleFlash);
}

bool ThirdPersonModelRenderer::visible() const {
    return allEnabled(allWeaponRenderers);
}

void ThirdPersonModelRenderer::setVisible(bool visible) {
    enableAll(allWeaponRenderers, visible);
}

// As with visible(), a model without renderers gives true.
bool ThirdPersonModelRenderer::shadowsOnly() const {
    return std::all_of(
        allWeaponRenderers.begin(), allWeaponRenderers.end(),
        [](const Ref<Renderer>& r) { return !r || r->shadowMode == ShadowMode::ShadowsOnly; });
}

// Switching back sets plain On, whatever mode a renderer had before.
void ThirdPersonModelRenderer::setShadowsOnly(bool shadowsOnly) {
    for (const Ref<Renderer>& r : allWeaponRenderers)
        if (r)
            r->setShadowMode(shadowsOnly ? ShadowMode::ShadowsOnly : ShadowMode::On);
}

void ThirdPersonModelRenderer::remapRefs(const RefRemap& remap) {
    remapAll(remap, allWeaponRenderers);
    remap(leftHandIK);
}

// The attachments hang under their own root, which is switched as a whole; visible() looks at the
// renderer list alone.
void Zerk_ThirdPersonWeaponRenderer::setVisible(bool visible) {
    ThirdPersonModelRenderer::setVisible(visible);
    if (attachmentsRoot)
        attachmentsRoot->setActive(visible);
}

void Zerk_ThirdPersonWeaponRenderer::remapRefs(const RefRemap& remap) {
    ThirdPersonModelRenderer::remapRefs(remap);
    remap(shellEjectTransform);
    remap(muzzleFlash);
    remap(attachmentsRoot);
}

} // namespace Zerk
