#pragma once

#include "platform/content/Color.h"
#include "platform/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Zerk {

// The greybox shapes, each of unit size centred on its object: a 1 m cube, a sphere and a
// cylinder 1 m across, a capsule 1 m across and 2 m tall (caps included, like the capsule
// collider), a 1 m square plane facing +Y and a 1 m square quad facing -Z (towards a camera that
// looks along +Z at it).
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };

// Flat colour lit by the sun and the ambient light, plus a glow that ignores the lighting. An
// alpha below one draws see-through, after the solid geometry.
struct Material {
    Color color{1, 1, 1, 1};
    Color emissive{0, 0, 0, 1};

    bool operator==(const Material&) const = default;
};

// Local player in first person: the body still counts as there for shadows but is not seen.
enum class ShadowMode { On, Off, ShadowsOnly };

// What the renderer draws for an object. `enabled` shows or hides it.
class Renderer : public Component {
public:
    ShadowMode shadowMode = ShadowMode::On;

    void setShadowMode(ShadowMode mode) { shadowMode = mode; }
    // Drawn by cameras: enabled on an active object and not shadows-only.
    bool visibleToCameras() const;
};

// One primitive shape with one material.
class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Material material;

    void setSharedMaterial(const Material& m) { material = m; }
};

// One shape of a model, placed in the model object's local space.
struct ModelPart {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    Material material;
    // Takes the renderer's tint (team colours) over its own colour.
    bool tinted = false;
};

// A simple model built from primitives (player models, gun models, grenades, pickups), drawn as
// one renderer so that code can show, hide or recolour it at once.
class ModelRenderer : public Cloneable<ModelRenderer, Renderer> {
public:
    std::vector<ModelPart> parts;
    Color tint{1, 1, 1, 1};

    // The material each part is drawn with, the tint applied.
    Material partMaterial(const ModelPart& part) const;
    // One material per part, in order; extra entries are ignored, missing ones leave parts as
    // they are.
    void setSharedMaterials(const std::vector<Material>& materials);
};

// A flat rectangle of one colour in the object's XY plane, unlit and alpha blended, seen from
// both sides.
class FlatQuad : public Renderer {
public:
    glm::vec2 size{1, 1};
    Color color{1, 1, 1, 1};
};

// A mark on a surface (bullet holes, scorch marks), placed with its forward (+Z) along the
// surface normal; drawn just above the surface. Its size is in metres whatever the scale of the
// object it is attached to (a mark that moves with a stretched box stays square).
class Decal : public Cloneable<Decal, FlatQuad> {
public:
    Decal() {
        size = {0.1f, 0.1f};
        color = {0.08f, 0.08f, 0.08f, 0.9f};
    }
};

// An icon in the world, such as a marker only the minimap camera sees; recoloured and shown or
// hidden by code. The sprite names the picture; until pictures load it draws as its colour.
class SpriteRenderer : public Cloneable<SpriteRenderer, FlatQuad> {
public:
    std::string sprite;
};

} // namespace Zerk
