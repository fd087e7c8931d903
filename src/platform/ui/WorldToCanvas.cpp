/*
 * Projects world points to canvas positions for screen markers. A CameraView holds the view and
 * projection matrices; viewportPoint turns a point into 0..1 view coordinates plus depth, and
 * worldToCanvas scales those to the canvas and moves the origin to its centre.
 */
#include "platform/ui/WorldToCanvas.h"

#include "platform/ui/Canvas.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Zerk {

CameraView CameraView::perspective(const glm::vec3& position, const glm::quat& rotation,
                                   float fovDegrees, float aspect, float nearPlane,
                                   float farPlane) {
    // +X right, +Y up, +Z forward: a left-handed frame.
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    return CameraView{glm::lookAtLH(position, position + forward, up),
                      glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearPlane, farPlane)};
}

glm::vec3 CameraView::viewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
    // For any perspective projection w is the distance along the view direction.
    const float depth = clip.w;
    // Keeps the division finite for a point level with the camera: a depth of 0 divides by 1e-6.
    // The sign is kept, so a point just behind still comes out mirrored, and the returned z is the
    // unadjusted depth that callers test.
    const float w = std::abs(depth) < 1e-6f ? (depth < 0 ? -1e-6f : 1e-6f) : depth;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

glm::vec3 worldToCanvas(const Canvas& canvas, const glm::vec3& world, const CameraView& camera) {
    const glm::vec3 v = camera.viewportPoint(world);
    const glm::vec2 s = canvas.size();
    // On a canvas 1920 wide, a viewport x of 0.75 gives 1440 - 960 = 480, right of centre. Depth
    // passes through unscaled.
    return {v.x * s.x - s.x * 0.5f, v.y * s.y - s.y * 0.5f, v.z};
}

} // namespace Zerk
