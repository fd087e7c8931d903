/*
 * Shows or hides a customization choice by enabling or disabling its renderers, skipping null
 * entries. A renderer shared by two choices keeps the state of the last call, so unselect the old
 * choice first.
 */
#include "player/Zerk_PlayerModelCustomization.h"

#include "platform/core/Template.h"
#include "platform/render/Renderers.h"

namespace Zerk {

void Zerk_PlayerModelCustomizationRenderer::Selected(Zerk_PlayerBehaviour&) {
    for (const Ref<Renderer>& r : renderers)
        if (r)
            r->setEnabled(true);
}

void Zerk_PlayerModelCustomizationRenderer::Unselected(Zerk_PlayerBehaviour&) {
    for (const Ref<Renderer>& r : renderers)
        if (r)
            r->setEnabled(false);
}

void Zerk_PlayerModelCustomizationRenderer::remapRefs(const RefRemap& remap) {
    for (Ref<Renderer>& r : renderers)
        remap(r);
}

} // namespace Zerk
