#pragma once

#include "platform/physics/PhysicsTypes.h"

#include <glm/vec3.hpp>

namespace Zerk {

class Runtime;

// The box around the active scene's level geometry (its colliders outside networked objects),
// grown by `margin` metres on every side: where a position another client reports may be.
// Without level geometry, the box of kWorldLimit metres each way from the origin.
Physics::Bounds mapBounds(Runtime& runtime, float margin = 100);

inline constexpr float kWorldLimit = 100000;

bool inside(const Physics::Bounds& bounds, const glm::vec3& point);

} // namespace Zerk
