/*
 * Gathers triangles into one vertex list and one index list and checks the result. Boxes and
 * meshes both end up in addMesh, which transforms the vertices and shifts the indices past what is
 * already stored; single triangles are appended as given. The adding methods check nothing, so
 * validate has to run on the finished lists before anything follows an index.
 */
#include "platform/nav/NavGeometry.h"

#include "platform/core/Error.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

namespace Zerk {

void NavGeometry::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Taken before the insert so that the indices name the new vertices: with 6 stored, the
    // triangle becomes 6, 7, 8.
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavGeometry::addBox(const glm::mat4& transform) {
    static constexpr std::array<glm::vec3, 8> kCorners = {{
        {-0.5f, -0.5f, -0.5f},
        {0.5f, -0.5f, -0.5f},
        {0.5f, 0.5f, -0.5f},
        {-0.5f, 0.5f, -0.5f},
        {-0.5f, -0.5f, 0.5f},
        {0.5f, -0.5f, 0.5f},
        {0.5f, 0.5f, 0.5f},
        {-0.5f, 0.5f, 0.5f},
    }};
    // Two triangles per face, wound outwards.
    static constexpr std::array<uint32_t, 36> kFaces = {
        0, 2, 1, 0, 3, 2, // -z
        4, 5, 6, 4, 6, 7, // +z
        0, 4, 7, 0, 7, 3, // -x
        1, 2, 6, 1, 6, 5, // +x
        0, 1, 5, 0, 5, 4, // -y
        3, 7, 6, 3, 6, 2, // +y
    };
    addMesh(kCorners, kFaces, transform);
}

void NavGeometry::addBox(const glm::vec3& center, const glm::vec3& halfExtents) {
    glm::mat4 m(1.0f);
    // The unit cube reaches 0.5 from its centre, so the scale is twice the half extent: 3 gives 6,
    // and 0.5 * 6 = 3.
    m[0][0] = 2 * halfExtents.x;
    m[1][1] = 2 * halfExtents.y;
    m[2][2] = 2 * halfExtents.z;
    m[3] = glm::vec4(center, 1.0f);
    addBox(m);
}

// The spans must not view this geometry's own vectors, because growing those can invalidate the
// spans.
void NavGeometry::addMesh(std::span<const glm::vec3> meshVertices,
                          std::span<const uint32_t> meshIndices, const glm::mat4& transform) {
    // Mesh indices count from the mesh's own first vertex; with 8 vertices stored, its index 2
    // becomes 10.
    auto base = static_cast<uint32_t>(vertices.size());
    for (const glm::vec3& v : meshVertices)
        vertices.push_back(glm::vec3(transform * glm::vec4(v, 1.0f)));
    for (uint32_t i : meshIndices)
        indices.push_back(base + i);
}

bool isNavCoordinate(const glm::vec3& point) {
    for (float c : {point.x, point.y, point.z})
        if (!(std::abs(c) <= kNavMaxCoordinate)) // false for NaN too
            return false;
    return true;
}

void validate(const NavGeometry& geometry) {
    // Empty geometry passes this and both loops below.
    if (geometry.indices.size() % 3 != 0)
        raiseError(fmt::format("[Nav] Geometry has {} indices, which is not a whole number of "
                               "triangles",
                               geometry.indices.size()));
    for (size_t i = 0; i < geometry.indices.size(); ++i)
        if (geometry.indices[i] >= geometry.vertices.size())
            raiseError(fmt::format("[Nav] Geometry index {} is {}, but there are only {} vertices",
                                   i, geometry.indices[i], geometry.vertices.size()));
    // Vertices are checked even when no triangle uses them.
    for (size_t i = 0; i < geometry.vertices.size(); ++i) {
        const glm::vec3& v = geometry.vertices[i];
        if (!isNavCoordinate(v))
            raiseError(fmt::format("[Nav] Geometry vertex {} ({}, {}, {}) is not a finite point "
                                   "within {} m of the origin",
                                   i, v.x, v.y, v.z, kNavMaxCoordinate));
    }
}

} // namespace Zerk
