#pragma once

#include "platform/physics/Collider.h"

class btVector3;

namespace Zerk::Physics {

// The axis of a capsule or a cylinder in its object's local space.
enum class Axis { X = 0, Y = 1, Z = 2 };

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    const glm::vec3& size() const { return size_; }
    // Negative sizes count as their absolute value.
    void setSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    float radius() const { return radius_; }
    // Scaled by the largest axis of the object's scale.
    void setRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;

private:
    float radius_ = 0.5f;
};

// A shape round about an axis: a radius across it and a height along it.
class AxialCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    Axis direction() const { return direction_; }
    void setDirection(Axis axis);

protected:
    AxialCollider() = default;
    AxialCollider(const AxialCollider&) = default;

    // Radius and height after the object's scale, never below kMinExtent.
    float scaledRadius(const glm::vec3& scale) const;
    float scaledHeight(const glm::vec3& scale) const;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::Y;
};

// Height is the whole length, caps included; a height below twice the radius makes a sphere.
class CapsuleCollider : public Cloneable<CapsuleCollider, AxialCollider> {
protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;
};

class CylinderCollider : public Cloneable<CylinderCollider, AxialCollider> {
protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) override;
};

// Bullet rounds box and cylinder edges by their collision margin for sweeps and contacts (rays
// test boxes exactly), keeping the shape's size by shrinking an inner shape. The margin is kept
// small, so edges are within a few millimetres of sharp, and at most half the smallest extent, so
// thin shapes keep an inner shape.
constexpr float kBoxMargin = 0.01f;
float boxMargin(const btVector3& halfExtents);

// Scales a length along `axis` and a radius across it by an object's scale.
float axisScale(const glm::vec3& scale, Axis axis);
float crossScale(const glm::vec3& scale, Axis axis);

} // namespace Zerk::Physics
