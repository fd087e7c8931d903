/*
 * Shows what a shot leaves behind: particles and a mark chosen by surface material, or a random
 * blood effect for a player. ProcessImpact first turns the material code into one that both tables
 * can be read with, then places the particles, and last the mark, which gets a random look and a
 * lifetime. Both entry points turn effects by the cleaned-up normal and place them through the
 * same helper, which skips unset templates.
 */
#include "weapons/Zerk_SimpleImpactProcessor.h"

#include "contracts/ClientState.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "weapons/Zerk_BulletMarks.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <set>

namespace Zerk {

namespace {

// The processors that have reported an unknown material code on a client: once is enough, as
// another client could send any number of different ones.
struct UnknownImpactMaterials {
    std::set<const void*> reported;
};

// The surface normal as a unit vector; one of no length (or another client's nonsense) is up.
glm::vec3 unitNormal(const glm::vec3& normal) {
    // The test also fails for NaN, as any comparison with it is false. A normal of (0,0,2) becomes
    // (0,0,1), and (0,0,0) becomes (0,1,0).
    const float length = glm::length(normal);
    return length > 1e-6f && std::isfinite(length) ? normal / length : glm::vec3(0, 1, 0);
}

SceneObject* place(Runtime& runtime, const TemplateRef& effect, const glm::vec3& pos,
                   const glm::quat& rot, SceneObject* parent) {
    if (!effect)
        return nullptr;
    SceneObject& copy = runtime.instantiate(*effect, pos, rot);
    // Attached after being created at its world position, with `true` passed as for a stuck
    // bullet.
    if (parent)
        copy.transform().setParent(&parent->transform(), true);
    return &copy;
}

} // namespace

int Zerk_SimpleImpactProcessor::knownMaterial(Runtime& runtime, int materialType) const {
    // A code must fit both tables: with 5 particle entries and 3 mark entries, code 3 is unknown.
    const auto known = [this](int m) {
        return m >= 0 && static_cast<size_t>(m) < impactParticles.size() &&
               static_cast<size_t>(m) < bulletMarksMaterials.size();
    };
    if (known(materialType))
        return materialType;
    auto& reported = clientState<UnknownImpactMaterials>(runtime).reported;
    // insert gives true in `second` just the first time this processor is added, which limits the
    // warning to one per processor.
    if (reported.insert(this).second)
        runtime.log().warning("[Impacts] {} has no impact for material {}: shown as material 0 "
                              "(further unknown materials are not reported).",
                              id(), materialType);
    // Material 0 may itself be missing when a table is empty; -1 then tells ProcessImpact to show
    // nothing.
    return known(0) ? 0 : -1;
}

void Zerk_SimpleImpactProcessor::ProcessImpact(Runtime& runtime, const glm::vec3& pos,
                                               const glm::vec3& normal, int materialType,
                                               SceneObject* parentObject) const {
    const int material = knownMaterial(runtime, materialType);
    if (material < 0)
        return;
    const auto m = static_cast<size_t>(material);
    const glm::vec3 up = unitNormal(normal);
    // Effects turn the world up axis onto the surface normal.
    const glm::quat rot = fromToRotation({0, 1, 0}, up);
    place(runtime, impactParticles[m], pos, rot, parentObject);

    // Checked after the particles are placed, so a material without mark variants still gets
    // those.
    const std::vector<Material>& variants = bulletMarksMaterials[m].materials;
    if (variants.empty())
        return;
    SceneObject* mark =
        place(runtime, bulletMarksTemplate, pos + up * bulletMarksNormalOffset, rot, nullptr);
    if (!mark)
        return;
    const Material& look =
        variants[static_cast<size_t>(runtime.random().range(0, static_cast<int>(variants.size())))];
    // The lifetime is handed to the mark's own component if it has one; otherwise the removal is
    // scheduled here, so marks don't pile up.
    if (auto* marks = mark->getComponent<Zerk_BulletMarks>())
        marks->SetMaterial(look, bulletMarksLifetime);
    else
        runtime.destroy(*mark, bulletMarksLifetime);
    // Marks move with doors and other moving objects.
    if (parentObject)
        mark->transform().setParent(&parentObject->transform(), true);
}

void Zerk_SimpleImpactProcessor::ProcessEnemyImpact(Runtime& runtime, const glm::vec3& pos,
                                                    const glm::vec3& normal) const {
    if (enemyImpactParticles.empty())
        return;
    const int pick = runtime.random().range(0, static_cast<int>(enemyImpactParticles.size()));
    place(runtime, enemyImpactParticles[static_cast<size_t>(pick)], pos,
          fromToRotation({0, 1, 0}, unitNormal(normal)), nullptr);
}

} // namespace Zerk
