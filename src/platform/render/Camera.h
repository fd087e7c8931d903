#pragma once

#include "platform/content/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/WorldToCanvas.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Zerk {

class Runtime;

// What a camera does with its viewport before it draws: fill it with the sky or a colour, keep the
// picture and clear only the depth (an overlay such as the weapon camera), or keep both.
enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

// A view into the scenes. Cameras draw in increasing depth; each sees the renderers whose object
// layer is in its culling mask. The main camera is the active one tagged "MainCamera". With a
// target size it draws into a texture of that size (a minimap) instead of the window.
class Camera : public Cloneable<Camera> {
public:
    // Vertical, in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;
    LayerMask cullingMask = LayerMask::everything();
    float depth = 0;
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // x, y, width, height as fractions of the window, from its bottom-left corner.
    glm::vec4 viewportRect{0, 0, 1, 1};
    // In pixels; zero draws into the window.
    glm::vec2 targetSize{0};

    // Width over height of what the camera draws into, as of its last drawing (16:9 before).
    float aspect() const { return aspect_; }
    void setAspect(float aspect);

    // The view and projection the camera draws with.
    CameraView cameraView() const;
    // x and y 0..1 across the viewport from its bottom-left corner; z the distance in front of the
    // camera, 0 or less beside or behind it.
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;

    // The texture a camera with a target size draws into, once it has drawn.
    TextureRef targetTexture() const { return target_; }
    void setTargetTexture(TextureRef texture) { target_ = texture; }

    bool isMain() const;

private:
    float aspect_ = 16.0f / 9.0f;
    TextureRef target_;
};

// The first active, enabled camera tagged "MainCamera" in the loaded scenes, or null.
Camera* mainCamera(const Runtime& runtime);

} // namespace Zerk
