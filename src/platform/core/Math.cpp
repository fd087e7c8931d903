/*
 * Provides interpolation, angle and rotation helpers in degrees, converting to radians only around
 * the trigonometric calls. The scalar helpers clamp or wrap their input, and the vector and
 * quaternion ones build on them: rotateTowards measures with angle and then turns with slerp.
 * Degenerate input such as equal end points or zero-length directions is mostly caught before a
 * division.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <limits>

namespace Zerk {

float clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float inverseLerp(float a, float b, float value) {
    if (a == b)
        return 0;
    // Works for a descending range too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    return clamp01((value - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    // copysign gives the step the direction of the target: from 5 towards 0 by 2 gives 3.
    return current + std::copysign(maxDelta, target - current);
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // A fraction of 0.25 becomes 0.0625 * 2.5 = 0.15625, a slow start that is mirrored at the end.
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

bool approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance is a millionth of the larger magnitude. The tiny floor keeps it above zero,
    // since the strict comparison would otherwise call 0 and 0 different.
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::min() * 8.0f);
}

float wrapAngle(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0)
        a += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which must read as 0.
    return a >= 360.0f ? 0.0f : a;
}

float deltaAngle(float a, float b) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes
    // -20.
    float d = wrapAngle(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

float lerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + deltaAngle(a, b) * clamp01(t);
}

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f)
        return target;
    return current + d / len * maxDistance;
}

float angle(const glm::vec3& a, const glm::vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f)
        return 0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    const float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

float angle(const glm::quat& a, const glm::quat& b) {
    // atan2 of the relative rotation stays precise near 0, where acos of a dot product does not.
    const glm::quat d = glm::inverse(a) * b;
    const float s = glm::length(glm::vec3(d.x, d.y, d.z));
    // q and -q are the same rotation, so the absolute value of w picks the smaller angle and keeps
    // the result within 180.
    return glm::degrees(2.0f * std::atan2(s, std::fabs(d.w)));
}

glm::quat angleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat euler(const glm::vec3& d) {
    const glm::quat yaw = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
    const glm::quat pitch = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
    const glm::quat roll = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
    // Quaternion products apply from right to left. eulerAngles decomposes this same order, so the
    // two must change together.
    return yaw * pitch * roll;
}

glm::vec3 eulerAngles(const glm::quat& q) {
    // R = Ry(y) · Rx(x) · Rz(z); m(r, c) is row r, column c (glm stores columns).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int r, int c) {
        return m[c][r];
    };
    // In this order, row 1, column 2 of the matrix is -sin(x). The other entries read below carry
    // a factor cos(x), which vanishes at 90 degrees and leaves yaw and roll undefined there.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.9999999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {wrapAngle(glm::degrees(x)), wrapAngle(glm::degrees(y)), wrapAngle(glm::degrees(z))};
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
    // Negating b keeps its rotation but moves it to the same side as a, which gives the shorter
    // arc.
    glm::quat target = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, target, clamp01(t)));
}

glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float total = angle(from, to);
    if (total <= maxDegrees || total == 0.0f)
        return to;
    // With 90 degrees between the rotations and a limit of 30, this is a slerp by one third.
    return slerp(from, to, maxDegrees / total);
}

glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-12f || lt < 1e-12f)
        return glm::quat(1, 0, 0, 0);
    const glm::vec3 a = from / lf, b = to / lt;
    const float c = glm::dot(a, b);
    if (c < -0.999999f) {
        // Opposite: half a turn about any axis perpendicular to `from`.
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        // The first cross product vanishes when from lies along X, so Y is tried instead.
        if (glm::dot(axis, axis) < 1e-12f)
            axis = glm::cross(glm::vec3(0, 1, 0), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(a, b);
    // This is the half-angle rotation before scaling: at 90 degrees c is 0 and the cross product
    // has length 1, so normalizing gives a half angle of 45. Near opposite directions all parts
    // approach zero, hence the branch above.
    return glm::normalize(glm::quat(1 + c, axis.x, axis.y, axis.z));
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float lf = glm::length(forward);
    if (lf < 1e-12f)
        return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / lf;
    glm::vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Forward along up: borrow another up, keeping right on +X when looking straight up/down.
        const glm::vec3 alt =
            std::fabs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, z.y > 0 ? -1.0f : 1.0f);
        // Looking straight up, alt is -Z and its cross product with +Y is +X.
        x = glm::cross(alt, z);
    }
    x = glm::normalize(x);
    // z and x are perpendicular unit vectors, so y already has length 1; this order keeps the axes
    // right-handed, as quat_cast needs.
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

} // namespace Zerk
