/*
 * Builds a camera's view from its public fields, its transform and the last accepted aspect. The
 * view is computed afresh on each call, so field changes show at once.
 */
#include "platform/render/Camera.h"

#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

void Camera::setAspect(float aspect) {
    // A refused ratio leaves the previous one in use.
    if (std::isfinite(aspect) && aspect > 0)
        aspect_ = aspect;
}

CameraView Camera::cameraView() const {
    // A degenerate authored frustum would make the projection singular; keep it drawable.
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float nearPlane = std::max(nearClipPlane, 0.001f);
    // Keeps far beyond near: near 0.1 with far 0.05 gives a far plane of 0.1001.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    const Transform& t = transform();
    return CameraView::perspective(t.position(), t.rotation(), fov, aspect_, nearPlane, farPlane);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    return cameraView().viewportPoint(world);
}

bool Camera::isMain() const {
    return object().compareTag("MainCamera");
}

Camera* mainCamera(const Runtime& runtime) {
    for (Camera* camera : runtime.findObjectsOfType<Camera>())
        if (camera->enabled() && camera->isMain())
            return camera;
    return nullptr;
}

} // namespace Zerk
