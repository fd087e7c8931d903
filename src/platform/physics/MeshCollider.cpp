/*
 * Turns a shared triangle mesh into a Bullet shape: a convex hull, a triangle tree, or an empty
 * compound when there is no usable mesh. Setters store the new value and let the base class
 * rebuild, which calls makeShape. The tree shape reads its triangles from memory this class owns,
 * so triangles_ and retired_ hold them for the current shape and the one being replaced. Nearest
 * points on a non-convex mesh are found here triangle by triangle, since the base class handles
 * convex shapes alone.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"

#include <limits>

#include <btBulletCollisionCommon.h>
#include <fmt/format.h>

namespace Zerk::Physics {

namespace {

// The point of triangle abc nearest to p (Ericson, Real-Time Collision Detection, 5.1.5).
glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                            const glm::vec3& c) {
    glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    glm::vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    // With vc at or below 0, p lies beyond edge ab. For a (0, 0, 0), b (1, 0, 0), c (0, 1, 0) and
    // p (0.5, -1, 0): d1 = 0.5, d3 = -0.5, vc = -1, so the result is a + ab * 0.5 = (0.5, 0, 0).
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    glm::vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Here p projects inside the triangle, and va, vb and vc divided by their sum are the weights
    // of the corners.
    float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

} // namespace

// Returns the first fault found. The index checks are what let makeShape and closestPoint read
// vertices without tests of their own.
std::string TriangleMesh::problem() const {
    if (indices.empty())
        return "it has no triangles";
    if (indices.size() % 3 != 0)
        return fmt::format("{} indices is not a whole number of triangles", indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            return fmt::format("index {} is {}, but there are {} vertices", i, indices[i],
                               vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!finite(vertices[i]))
            return fmt::format("vertex {} is not a finite point", i);
    return {};
}

MeshCollider::MeshCollider() = default;

// The mesh is shared with the original; the Bullet triangles are not copied, as makeShape builds
// them for the copy.
MeshCollider::MeshCollider(const MeshCollider& other)
    : Cloneable(other), mesh_(other.mesh_), convex_(other.convex_) {}

MeshCollider::~MeshCollider() = default;

void MeshCollider::setMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    if (convex == convex_)
        return;
    convex_ = convex;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const glm::vec3& scale) {
    // No mesh yet is nothing to collide with; a mesh that cannot be used is an error.
    std::string problem = mesh_ ? mesh_->problem() : "";
    if (!mesh_ || !problem.empty()) {
        if (mesh_)
            log().error("[Physics] Mesh collider on '{}' collides with nothing: {}",
                        object().name(), problem);
        // An empty compound rather than null, so the collider can still be registered and get a
        // real shape later.
        return std::make_unique<btCompoundShape>();
    }
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : mesh_->vertices)
            hull->addPoint(toBt(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    // The old triangles stay alive until the shape that reads them is gone.
    auto triangles = std::make_unique<btTriangleMesh>(true, false);
    const auto& v = mesh_->vertices;
    const auto& ix = mesh_->indices;
    for (size_t i = 0; i + 2 < ix.size(); i += 3)
        triangles->addTriangle(toBt(v[ix[i]] * scale), toBt(v[ix[i + 1]] * scale),
                               toBt(v[ix[i + 2]] * scale));
    // The constructor builds the tree from the triangles, so they must be complete by now.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    retired_ = std::move(triangles_);
    triangles_ = std::move(triangles);
    return shape;
}

// Works from the mesh, not the Bullet shape, and visits each triangle, so the cost grows with the
// mesh; problem() scans it on each call too.
glm::vec3 MeshCollider::closestPoint(const glm::vec3& point) const {
    if (convex_ || !mesh_ || !mesh_->problem().empty())
        return Collider::closestPoint(point);
    const Transform& t = transform();
    glm::vec3 best = point;
    float bestDistance = std::numeric_limits<float>::infinity();
    const auto& v = mesh_->vertices;
    const auto& ix = mesh_->indices;
    for (size_t i = 0; i + 2 < ix.size(); i += 3) {
        // Corners go to world space first, so distances are true under uneven scale as well.
        glm::vec3 q = closestOnTriangle(point, t.transformPoint(v[ix[i]] + center()),
                                        t.transformPoint(v[ix[i + 1]] + center()),
                                        t.transformPoint(v[ix[i + 2]] + center()));
        float d = glm::dot(q - point, q - point);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

} // namespace Zerk::Physics
