#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zerk {

class Renderer;
struct Material;

// The mark a shot leaves on a surface: the impact processor places it and gives it its look.
class Zerk_BulletMarks : public Cloneable<Zerk_BulletMarks> {
public:
    // The mark's renderer: a decal, a mesh or a model, whose material SetMaterial replaces.
    Ref<Renderer> bulletMarksRenderer;

    // Turns the mark by a random angle about its up axis (so repeated marks differ), gives the
    // renderer `material`, and removes the mark after `lifeTime` seconds.
    void SetMaterial(const Material& material, float lifeTime);

    void remapRefs(const RefRemap& remap) override;
};

} // namespace Zerk
