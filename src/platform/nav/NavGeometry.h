#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace Zerk {

// Nothing of a map lies farther from the origin than this many metres. Detour squares distances
// in single precision, so geometry, tiles and query points beyond it are refused, not overflowed.
inline constexpr float kNavMaxCoordinate = 1e5f;

// True for a point the nav mesh may be asked about: finite and within kNavMaxCoordinate.
bool isNavCoordinate(const glm::vec3& point);

// The triangle soup a nav mesh is baked from: the static colliders of a map, already in world
// space. Winding does not matter; every triangle counts as solid and its slope decides whether the
// top of it is walkable.
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices; // three per triangle, into `vertices`

    size_t triangleCount() const { return indices.size() / 3; }

    void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    // A box collider: the unit cube [-0.5, 0.5]^3 through `transform` (scale it for the size).
    void addBox(const glm::mat4& transform);
    // An axis-aligned box from its centre and half extents.
    void addBox(const glm::vec3& center, const glm::vec3& halfExtents);
    // A mesh collider: its vertices through `transform`, its triangles appended.
    void addMesh(std::span<const glm::vec3> meshVertices, std::span<const uint32_t> meshIndices,
                 const glm::mat4& transform = glm::mat4(1.0f));
};

// Throws Error when an index is out of range, the index count is not a multiple of three or a
// vertex is not a nav coordinate.
void validate(const NavGeometry& geometry);

} // namespace Zerk
