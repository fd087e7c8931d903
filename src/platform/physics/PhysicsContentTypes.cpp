/*
 * Binds the physics components, the Axis names and the triangle mesh record to a type registry, so
 * that content can set their properties by name. registerPhysicsTypes lists each type with its
 * getters and setters; the small functions above it are the value tests and the mesh conversions
 * it hands over. Tests come in two forms: bool functions paired with a text of what is expected,
 * and meshProblem, which returns the fault itself, empty when there is none.
 */
#include "platform/physics/PhysicsContentTypes.h"

#include "platform/content/TypeRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <memory>
#include <string>

namespace Zerk {

namespace {

using namespace Physics;

// NaN fails the comparison and isfinite rejects infinity; 0 is refused here but accepted by
// notNegative.
bool positive(float v) {
    return v > 0 && std::isfinite(v);
}

bool notNegative(float v) {
    return v >= 0 && std::isfinite(v);
}

// The shape of a capsule or a cylinder, shared by both.
template <class T>
void axialFields(TypeBuilder<T>& b) {
    // A template because capsule and cylinder have builders of different types, though the members
    // named here belong to their common base.
    b.property("radius", &AxialCollider::radius, &AxialCollider::setRadius, "a positive radius",
               positive)
        .property("height", &AxialCollider::height, &AxialCollider::setHeight, "a positive height",
                  positive)
        .property("direction", &AxialCollider::direction, &AxialCollider::setDirection);
}

// Content reads the triangles into a value; the collider keeps them shared and immutable.
TriangleMesh meshOf(const MeshCollider& c) {
    // Copies the mesh; a collider without one reads as a mesh with no vertices or indices.
    return c.mesh() ? *c.mesh() : TriangleMesh{};
}

// Each call makes a new shared mesh, so colliders holding the former one keep it unchanged.
void setMeshOf(MeshCollider& c, TriangleMesh mesh) {
    c.setMesh(std::make_shared<const TriangleMesh>(std::move(mesh)));
}

std::string meshProblem(const TriangleMesh& mesh) {
    return mesh.problem();
}

} // namespace

void registerPhysicsTypes(TypeRegistry& r) {
    r.enumeration<Axis>("Axis", {{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}});
    r.record<TriangleMesh>("TriangleMesh")
        .field("vertices", &TriangleMesh::vertices)
        .field("indices", &TriangleMesh::indices);

    // No tests on these: setCenter ignores non-finite values itself.
    r.abstractComponent<Collider>("Collider")
        .property("isTrigger", &Collider::isTrigger, &Collider::setTrigger)
        .property("center", &Collider::center, &Collider::setCenter);
    r.component<BoxCollider, Collider>("BoxCollider")
        .property("size", &BoxCollider::size, &BoxCollider::setSize);
    r.component<SphereCollider, Collider>("SphereCollider")
        .property("radius", &SphereCollider::radius, &SphereCollider::setRadius,
                  "a positive radius", positive);
    r.abstractComponent<AxialCollider, Collider>("AxialCollider");
    auto capsule = r.component<CapsuleCollider, AxialCollider>("CapsuleCollider");
    axialFields(capsule);
    auto cylinder = r.component<CylinderCollider, AxialCollider>("CylinderCollider");
    axialFields(cylinder);
    r.component<MeshCollider, Collider>("MeshCollider")
        .property("mesh", meshOf, setMeshOf, "the mesh cannot be used", meshProblem)
        .property("convex", &MeshCollider::convex, &MeshCollider::setConvex);
    // The slope test needs no isfinite, as the upper bound rejects infinity and NaN fails both
    // comparisons.
    r.component<CharacterController, Collider>("CharacterController")
        .property("height", &CharacterController::height, &CharacterController::setHeight,
                  "a positive height", positive)
        .property("radius", &CharacterController::radius, &CharacterController::setRadius,
                  "a positive radius", positive)
        .property("slopeLimit", &CharacterController::slopeLimit,
                  &CharacterController::setSlopeLimit, "degrees from 0 to 180",
                  [](float v) { return v >= 0 && v <= 180; })
        .property("stepOffset", &CharacterController::stepOffset,
                  &CharacterController::setStepOffset, "a step offset of 0 or more", notNegative)
        .property("skinWidth", &CharacterController::skinWidth, &CharacterController::setSkinWidth,
                  "a skin width of 0 or more", notNegative);

    // Mass must be above 0, since Bullet takes a mass of 0 to mean a body that does not move.
    r.component<Rigidbody>("Rigidbody")
        .property("mass", &Rigidbody::mass, &Rigidbody::setMass, "a positive mass", positive)
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag, "a drag of 0 or more", notNegative)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag,
                  "a drag of 0 or more", notNegative)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic);
}

} // namespace Zerk
