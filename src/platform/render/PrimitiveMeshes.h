#pragma once

#include "platform/render/Renderers.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace Zerk {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Triangles by index. Seen from outside, cross(b - a, c - a) of each triangle points out of the
// shape, along its normals.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// The shape of a primitive at unit size (see PrimitiveMesh). Flat faces have their own vertices so
// that edges stay sharp under flat lighting.
MeshData buildPrimitive(PrimitiveMesh mesh);

} // namespace Zerk
