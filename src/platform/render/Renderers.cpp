/*
 * Decides whether cameras see a renderer and which materials a model's parts carry.
 */
#include "platform/render/Renderers.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace Zerk {

bool Renderer::visibleToCameras() const {
    return isActiveAndEnabled() && shadowMode != ShadowMode::ShadowsOnly;
}

Material ModelRenderer::partMaterial(const ModelPart& part) const {
    Material m = part.material;
    // The tint multiplies each channel, alpha included: 0.5 over a red of 0.8 gives 0.4. The glow
    // and the stored part stay unchanged.
    if (part.tinted)
        m.color =
            Color{tint.r * m.color.r, tint.g * m.color.g, tint.b * m.color.b, tint.a * m.color.a};
    return m;
}

void ModelRenderer::setSharedMaterials(const std::vector<Material>& materials) {
    const size_t n = std::min(materials.size(), parts.size());
    for (size_t i = 0; i < n; ++i)
        parts[i].material = materials[i];
}

} // namespace Zerk
