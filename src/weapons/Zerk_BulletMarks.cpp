/*
 * Dresses a freshly placed bullet mark: it turns the mark, passes the material to whichever kind
 * of renderer it has, resets the scale and schedules the removal.
 */
#include "weapons/Zerk_BulletMarks.h"

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderers.h"

namespace Zerk {

namespace {

void applyMaterial(Renderer& renderer, const Material& material) {
    if (auto* quad = dynamic_cast<FlatQuad*>(&renderer)) {
        // A quad takes just the material's colour.
        quad->color = material.color;
    } else if (auto* mesh = dynamic_cast<MeshRenderer*>(&renderer)) {
        mesh->setSharedMaterial(material);
    } else if (auto* model = dynamic_cast<ModelRenderer*>(&renderer)) {
        // One copy for each part of the model, so no part keeps its old look.
        model->setSharedMaterials(std::vector<Material>(model->parts.size(), material));
    }
}

} // namespace

void Zerk_BulletMarks::SetMaterial(const Material& material, float lifeTime) {
    Transform& t = transform();
    // Multiplied on the right, the turn is about the mark's own up axis, whatever way the surface
    // faces.
    t.setLocalRotation(t.localRotation() * angleAxis(random().range(0.0f, 360.0f), {0, 1, 0}));
    if (bulletMarksRenderer)
        applyMaterial(*bulletMarksRenderer, material);
    t.setLocalScale(glm::vec3(1));
    runtime().destroy(object(), lifeTime);
}

void Zerk_BulletMarks::remapRefs(const RefRemap& remap) {
    remap(bulletMarksRenderer);
}

} // namespace Zerk
