#pragma once

#include "platform/physics/Collider.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class btTriangleMesh;

namespace Zerk::Physics {

// Triangles in the object's local space, three indices each. A triangle's front face is the side
// its normal cross(b - a, c - a) points to; rays pass through back faces.
struct TriangleMesh {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;

    // "" when the mesh can be used, otherwise what is wrong with it.
    std::string problem() const;
};

// A collider of triangles, or with `convex` of their convex hull. Only a convex mesh joins a rigid
// body above it; the triangles follow the body the way a trigger does, blocking without weight.
// Without a mesh, or with one that cannot be used (reported in the log), it collides with nothing.
class MeshCollider : public Cloneable<MeshCollider, Collider> {
public:
    MeshCollider();
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;

    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<const TriangleMesh> mesh);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

    // Without `convex`, the nearest point on the triangles (a mesh has no inside).
    glm::vec3 closestPoint(const glm::vec3& point) const override;

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;
    bool joinsBodies() const override { return !isTrigger() && convex_; }

private:
    std::shared_ptr<const TriangleMesh> mesh_;
    bool convex_ = false;
    std::unique_ptr<btTriangleMesh> triangles_; // what the triangle shape reads
    std::unique_ptr<btTriangleMesh> retired_;   // what the shape being replaced still reads
};

} // namespace Zerk::Physics
