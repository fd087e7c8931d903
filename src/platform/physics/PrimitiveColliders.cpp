/*
 * Turns the size, radius, height and axis of the primitive colliders into Bullet shapes. Setters
 * drop non-finite values, store magnitudes and then call shapeChanged(). Each makeShape() bakes
 * the given scale into the dimensions by absolute value, so mirrored objects get ordinary shapes,
 * and clamps them to stay above zero. Capsules and cylinders share the radius and height scaling
 * of AxialCollider, while boxes and cylinders also get a collision margin fitted to their thinnest
 * side.
 */
#include "platform/physics/PrimitiveColliders.h"

#include "platform/physics/BulletMath.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

namespace Zerk::Physics {

namespace {

// Shapes smaller than this in any direction are kept at this size.
constexpr float kMinExtent = 1e-4f;

template <class Shape>
std::unique_ptr<btCollisionShape> withFittingMargin(std::unique_ptr<Shape> shape,
                                                    const btVector3& halfExtents) {
    // Bullet takes the margin out of the inner core of boxes and cylinders, so the outer size
    // stays at halfExtents.
    shape->setMargin(boxMargin(halfExtents));
    return shape;
}

bool usable(float v) {
    return std::isfinite(v);
}

} // namespace

// Half the smallest half extent is the ceiling, so a thin shape keeps a core: half extents (0.5,
// 0.02, 0.5) give at most 0.01.
float boxMargin(const btVector3& halfExtents) {
    float smallest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
    return std::min(kBoxMargin, smallest * 0.5f);
}

float axisScale(const glm::vec3& scale, Axis axis) {
    return std::abs(scale[static_cast<int>(axis)]);
}

float crossScale(const glm::vec3& scale, Axis axis) {
    int a = static_cast<int>(axis);
    // A round section can't stretch unevenly, so the larger scale wins: scale (2, 3, -4) along
    // index 1 gives 4.
    return std::max(std::abs(scale[(a + 1) % 3]), std::abs(scale[(a + 2) % 3]));
}

void BoxCollider::setSize(const glm::vec3& size) {
    if (!finite(size))
        return;
    size_ = glm::abs(size);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) {
    // The floor applies to half extents, so a size of 0 still yields a box 2e-4 thick.
    glm::vec3 half = glm::max(size_ * glm::abs(scale) * 0.5f, glm::vec3(kMinExtent));
    btVector3 h = toBt(half);
    return withFittingMargin(std::make_unique<btBoxShape>(h), h);
}

void SphereCollider::setRadius(float radius) {
    if (!usable(radius))
        return;
    radius_ = std::abs(radius);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) {
    // A sphere stays round under uneven scale by following the largest axis: radius 0.5 at scale
    // (1, 2, -3) becomes 1.5.
    float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return std::make_unique<btSphereShape>(std::max(radius_ * s, kMinExtent));
}

void AxialCollider::setRadius(float radius) {
    if (!usable(radius))
        return;
    radius_ = std::abs(radius);
    shapeChanged();
}

void AxialCollider::setHeight(float height) {
    if (!usable(height))
        return;
    height_ = std::abs(height);
    shapeChanged();
}

void AxialCollider::setDirection(Axis axis) {
    direction_ = axis;
    shapeChanged();
}

float AxialCollider::scaledRadius(const glm::vec3& scale) const {
    return std::max(radius_ * crossScale(scale, direction_), kMinExtent);
}

float AxialCollider::scaledHeight(const glm::vec3& scale) const {
    return std::max(height_ * axisScale(scale, direction_), kMinExtent);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) {
    float r = scaledRadius(scale);
    // Height includes both caps, but Bullet wants only the part between their centres. Radius 0.5
    // and height 2 leave 1; height 0.8 leaves 0, a sphere 1.0 tall.
    float cylinder = std::max(scaledHeight(scale) - 2 * r, 0.0f);
    switch (direction()) {
    case Axis::X:
        return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case Axis::Z:
        return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    case Axis::Y:
        break;
    }
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

std::unique_ptr<btCollisionShape> CylinderCollider::makeShape(const glm::vec3& scale) {
    float r = scaledRadius(scale);
    float half = scaledHeight(scale) * 0.5f;
    switch (direction()) {
    case Axis::X: {
        // Bullet expects half extents here, with the half height in the slot of the cylinder's own
        // axis.
        btVector3 extents(half, r, r);
        return withFittingMargin(std::make_unique<btCylinderShapeX>(extents), extents);
    }
    case Axis::Z: {
        btVector3 extents(r, r, half);
        return withFittingMargin(std::make_unique<btCylinderShapeZ>(extents), extents);
    }
    case Axis::Y:
        break;
    }
    btVector3 extents(r, half, r);
    return withFittingMargin(std::make_unique<btCylinderShape>(extents), extents);
}

} // namespace Zerk::Physics
