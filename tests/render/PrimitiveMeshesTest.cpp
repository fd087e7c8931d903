#include "platform/render/PrimitiveMeshes.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

namespace Zerk {
namespace {

struct Shape {
    PrimitiveMesh mesh;
    const char* name;
    glm::vec3 extent; // the documented size
    bool closed;      // a solid with an inside, rather than a flat sheet
};

const Shape kShapes[] = {
    {PrimitiveMesh::Box, "box", {1, 1, 1}, true},
    {PrimitiveMesh::Sphere, "sphere", {1, 1, 1}, true},
    {PrimitiveMesh::Capsule, "capsule", {1, 2, 1}, true},
    {PrimitiveMesh::Cylinder, "cylinder", {1, 2, 1}, true},
    {PrimitiveMesh::Plane, "plane", {1, 0, 1}, false},
    {PrimitiveMesh::Quad, "quad", {1, 1, 0}, false},
};

// Faces that point inwards vanish under back-face culling, and a wrong size puts colliders and
// pictures apart, so every shape is checked for both.
TEST(PrimitiveMeshes, EveryShapeHasItsSizeAndFacesOutwards) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const MeshData m = buildPrimitive(s.mesh);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4);
        }
        const glm::vec3 size = hi - lo;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(size[axis], s.extent[axis], 1e-4) << "axis " << axis;
        EXPECT_LT(glm::length((lo + hi) * 0.5f), 1e-4) << "centred on its object";

        int faces = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& c = m.vertices[m.indices[i + 2]];
            const glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(cross) < 1e-7f)
                continue; // the pole rows of round shapes
            ++faces;
            const glm::vec3 normal = a.normal + b.normal + c.normal;
            EXPECT_GT(glm::dot(cross, normal), 0) << "triangle " << i / 3 << " against its normals";
            if (s.closed) {
                const glm::vec3 centre = (a.position + b.position + c.position) / 3.0f;
                EXPECT_GT(glm::dot(cross, centre), 0) << "triangle " << i / 3 << " faces inwards";
            }
        }
        EXPECT_GT(faces, 0);
    }
}

} // namespace
} // namespace Zerk
