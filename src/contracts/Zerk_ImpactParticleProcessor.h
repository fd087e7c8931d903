#pragma once

#include "platform/content/ModuleAsset.h"

#include <glm/vec3.hpp>

namespace Zerk {

class Runtime;
class SceneObject;

// Impact material codes, from the hit collider's tag where a hit is found. Player hits and the
// tag "Blood" are blood (kBloodImpact) and go to ProcessEnemyImpact instead.
enum ImpactMaterial : int {
    kDefaultImpact = 0,
    kDirtImpact = 1,
    kMetalImpact = 2,
    kWoodImpact = 3,
    kBloodImpact = -1,
};

// Turns a hit that should leave a visible trace into effects: the match controller's
// `impactProcessor`. The shooter's client calls it for its own traces, every other client when
// the hit is announced to it, and projectiles on every client. The effects are local objects of
// `runtime`'s active scene; nothing here goes over the network.
class Zerk_ImpactParticleProcessor : public ModuleAsset {
public:
    // A hit on a surface of `materialType`. `parentObject` is the hit object (null when unknown,
    // as on the clients a hit is announced to): effects follow it when it moves.
    virtual void ProcessImpact(Runtime& runtime, const glm::vec3& pos, const glm::vec3& normal,
                               int materialType, SceneObject* parentObject) const = 0;
    // A hit on a player: blood, never a mark.
    virtual void ProcessEnemyImpact(Runtime& runtime, const glm::vec3& pos,
                                    const glm::vec3& normal) const = 0;

    // One announced hit: kBloodImpact is blood, any other code a surface.
    void ProcessHit(Runtime& runtime, const glm::vec3& pos, const glm::vec3& normal, int material,
                    SceneObject* parentObject) const {
        if (material == kBloodImpact)
            ProcessEnemyImpact(runtime, pos, normal);
        else
            ProcessImpact(runtime, pos, normal, material, parentObject);
    }
};

} // namespace Zerk
