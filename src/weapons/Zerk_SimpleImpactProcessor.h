#pragma once

#include "contracts/Zerk_ImpactParticleProcessor.h"
#include "platform/content/TemplateRef.h"
#include "platform/render/Renderers.h"

#include <vector>

namespace Zerk {

// The look variants of the marks on one surface material.
struct BulletMarkMaterials {
    std::vector<Material> materials;
};

// Particles by surface material and a mark that removes itself after its lifetime; blood for
// hits on players. The particle templates must remove themselves (Zerk_DestroyTimed).
class Zerk_SimpleImpactProcessor : public Zerk_ImpactParticleProcessor {
public:
    // Indexed by material code.
    std::vector<TemplateRef> impactParticles;
    // A template carrying a Zerk_BulletMarks.
    TemplateRef bulletMarksTemplate;
    // Indexed by material code; an empty variant list leaves no mark.
    std::vector<BulletMarkMaterials> bulletMarksMaterials;
    // How far the mark is lifted off the surface, in metres.
    float bulletMarksNormalOffset = 0.01f;
    float bulletMarksLifetime = 60;
    // One is chosen at random for each hit on a player.
    std::vector<TemplateRef> enemyImpactParticles;

    void ProcessImpact(Runtime& runtime, const glm::vec3& pos, const glm::vec3& normal,
                       int materialType, SceneObject* parentObject) const override;
    void ProcessEnemyImpact(Runtime& runtime, const glm::vec3& pos,
                            const glm::vec3& normal) const override;

private:
    // The code the tables are read with: an unknown code (another client's, or a table too
    // short for it) is the default surface, reported the first time on each client.
    int knownMaterial(Runtime& runtime, int materialType) const;
};

} // namespace Zerk
