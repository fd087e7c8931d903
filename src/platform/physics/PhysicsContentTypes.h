#pragma once

namespace Zerk {

class TypeRegistry;

// Makes the physics components authorable in content under their class names ("BoxCollider",
// "SphereCollider", "CapsuleCollider", "CylinderCollider", "MeshCollider", "Rigidbody",
// "CharacterController"), with the enumeration "Axis" and the record "TriangleMesh". Absent
// fields keep the classes' defaults; a collider's layer is its object's.
void registerPhysicsTypes(TypeRegistry& registry);

} // namespace Zerk
