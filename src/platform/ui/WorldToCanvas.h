#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Zerk {

class Canvas;

// What the UI needs of a camera to place widgets over the world: its view and its perspective
// projection. The renderer's cameras hand one over; tests build one with perspective().
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};

    // A camera at `position` looking along rotation × +Z (up rotation × +Y), with a vertical field
    // of view in degrees and width / height `aspect`.
    static CameraView perspective(const glm::vec3& position, const glm::quat& rotation,
                                  float fovDegrees, float aspect, float nearPlane = 0.01f,
                                  float farPlane = 1000.0f);

    // x and y run 0..1 across the view from its bottom-left corner; z is the distance in front of
    // the camera, 0 or less for points beside or behind it.
    glm::vec3 viewportPoint(const glm::vec3& world) const;
};

// The canvas position of a world point, relative to the canvas centre, with the camera depth as
// z: what a screen marker's anchoredPosition3D takes. Callers hide markers whose z is <= 0.
glm::vec3 worldToCanvas(const Canvas& canvas, const glm::vec3& world, const CameraView& camera);

} // namespace Zerk
