#include "platform/render/PrimitiveMeshes.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace Zerk {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSegments = 20; // around the round shapes
constexpr int kRings = 12;    // from pole to pole of a sphere

uint32_t vertexCount(const MeshData& m) {
    return static_cast<uint32_t>(m.vertices.size());
}

// A flat square face: centre, the two half-edge vectors and the outward normal.
void addFace(MeshData& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    const uint32_t base = vertexCount(m);
    for (glm::vec3 corner : {centre - u - v, centre + u - v, centre + u + v, centre - u + v})
        m.vertices.push_back({corner, n});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
}

// A grid of rows × columns quads from `point(row, column)`, the normals given by `normal`; the
// parameters run so that each quad's cross product points outwards.
template <class Point, class Normal>
void addGrid(MeshData& m, int rows, int columns, Point point, Normal normal) {
    const uint32_t base = vertexCount(m);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            m.vertices.push_back({point(r, c), normal(r, c)});
    const auto at = [&](int r, int c) {
        return base + static_cast<uint32_t>(r * (columns + 1) + c);
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const uint32_t a = at(r, c), b = at(r, c + 1), d = at(r + 1, c), e = at(r + 1, c + 1);
            for (uint32_t i : {a, d, e, a, e, b})
                m.indices.push_back(i);
        }
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void addDisc(MeshData& m, float y, float radius, float facing) {
    const uint32_t centre = vertexCount(m);
    const glm::vec3 n{0, facing, 0};
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / kSegments;
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n});
    }
    for (uint32_t s = 0; s < kSegments; ++s) {
        const uint32_t p = centre + 1 + s, q = p + 1;
        if (facing > 0) {
            for (uint32_t i : {centre, q, p})
                m.indices.push_back(i);
        } else {
            for (uint32_t i : {centre, p, q})
                m.indices.push_back(i);
        }
    }
}

glm::vec3 around(float angle) {
    return {std::cos(angle), 0, std::sin(angle)};
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    addFace(m, {h, 0, 0}, {0, h, 0}, {0, 0, h});
    addFace(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0});
    addFace(m, {0, h, 0}, {0, 0, h}, {h, 0, 0});
    addFace(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h});
    addFace(m, {0, 0, h}, {h, 0, 0}, {0, h, 0});
    addFace(m, {0, 0, -h}, {0, h, 0}, {h, 0, 0});
    return m;
}

// A capsule of radius 0.5 whose straight part spans ±halfStraight; 0 makes a sphere.
MeshData capsule(float halfStraight) {
    MeshData m;
    const float radius = 0.5f;
    // Rows run from the top pole down; one extra row pair repeats the equator for the
    // straight part.
    const int half = kRings / 2;
    const auto latitude = [&](int r) {
        const int ring = r <= half ? r : r - 1;
        return kPi * 0.5f - kPi * static_cast<float>(ring) / kRings;
    };
    const auto offset = [&](int r) {
        return r <= half ? halfStraight : -halfStraight;
    };
    const auto normal = [&](int r, int c) {
        const float lat = latitude(r);
        const float lon = -2 * kPi * static_cast<float>(c) / kSegments;
        return around(lon) * std::cos(lat) + glm::vec3(0, std::sin(lat), 0);
    };
    addGrid(
        m, kRings + 1, kSegments,
        [&](int r, int c) { return normal(r, c) * radius + glm::vec3(0, offset(r), 0); }, normal);
    return m;
}

MeshData cylinder() {
    MeshData m;
    const float radius = 0.5f, half = 1.0f;
    const auto normal = [](int, int c) {
        return around(-2 * kPi * static_cast<float>(c) / kSegments);
    };
    addGrid(
        m, 1, kSegments,
        [&](int r, int c) {
            return normal(r, c) * radius + glm::vec3(0, r == 0 ? half : -half, 0);
        },
        normal);
    addDisc(m, half, radius, 1);
    addDisc(m, -half, radius, -1);
    return m;
}

} // namespace

MeshData buildPrimitive(PrimitiveMesh mesh) {
    switch (mesh) {
    case PrimitiveMesh::Box:
        return box();
    case PrimitiveMesh::Sphere:
        return capsule(0);
    case PrimitiveMesh::Capsule:
        return capsule(0.5f);
    case PrimitiveMesh::Cylinder:
        return cylinder();
    case PrimitiveMesh::Plane: {
        MeshData m;
        addFace(m, {0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});
        return m;
    }
    case PrimitiveMesh::Quad: {
        MeshData m;
        addFace(m, {0, 0, 0}, {0, 0.5f, 0}, {0.5f, 0, 0});
        return m;
    }
    }
    return {};
}

} // namespace Zerk
