#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Zerk {

// Scalar helpers. Interpolation factors are clamped to 0..1 (a factor of frame time × speed may
// exceed 1); the *Unclamped forms are not.
float clamp01(float t);
float lerp(float a, float b, float t);
float lerpUnclamped(float a, float b, float t);
// Where `value` lies between a and b, clamped to 0..1 (0 when a == b).
float inverseLerp(float a, float b, float value);
// Moves `current` towards `target` by at most `maxDelta`, never past it.
float moveTowards(float current, float target, float maxDelta);
// Eases from `from` to `to` by 3t² − 2t³ of the clamped fraction t.
float smoothStep(float from, float to, float t);
// Equal within a tolerance scaled to the magnitude of the values.
bool approximately(float a, float b);
// The shortest signed difference from angle a to angle b in degrees, in (-180, 180].
float deltaAngle(float a, float b);
// An angle in degrees wrapped into [0, 360).
float wrapAngle(float degrees);
float lerpAngle(float a, float b, float t);

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
// The angle between two vectors in degrees, 0..180 (0 when either is zero).
float angle(const glm::vec3& a, const glm::vec3& b);
// The angle between two rotations in degrees, 0..180.
float angle(const glm::quat& a, const glm::quat& b);

// Rotation from Euler angles in degrees: roll about Z, then pitch about X, then yaw about Y.
glm::quat euler(const glm::vec3& degrees);
inline glm::quat euler(float x, float y, float z) {
    return euler(glm::vec3(x, y, z));
}
// The Euler angles of a rotation in the same convention, each in [0, 360).
glm::vec3 eulerAngles(const glm::quat& q);
// Spherical interpolation along the shorter arc, t clamped to 0..1.
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
// Turns `from` towards `to` by at most `maxDegrees`.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// The shortest-arc rotation turning direction `from` onto direction `to`.
glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to);
// The rotation whose forward (+Z) is `forward` and whose up is as close to `up` as it can be.
// Identity for a zero forward; a forward parallel to `up` picks another up.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
// Rotation about an axis by degrees.
glm::quat angleAxis(float degrees, const glm::vec3& axis);

} // namespace Zerk
