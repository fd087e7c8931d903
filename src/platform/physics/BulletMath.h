/*
 * Copies vectors, quaternions and transforms component by component, with no change of axes, sign
 * or scale, and tests glm values for NaN and infinity, as CharacterController::move() does before
 * it accepts a motion.
 */
#pragma once

// Conversions between glm and Bullet values; only the physics sources include Bullet.

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace Zerk::Physics {

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(q), toBt(p));
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat toGlm(const btQuaternion& q) {
    // glm's constructor takes w first while Bullet's takes it last, so the order differs from
    // toBt().
    return {q.w(), q.x(), q.y(), q.z()};
}

inline bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace Zerk::Physics
