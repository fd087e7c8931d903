/*
 * Checks the projection of world points onto a canvas, with the result measured from the canvas
 * centre and the depth along the view kept in z. Each case builds a camera from a position and a
 * rotation, projects one point and compares all three parts. A second test covers a point at zero
 * depth, where a plain perspective divide would break down.
 */
#include "platform/ui/WorldToCanvas.h"

#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

namespace Zerk {
namespace {

TEST(WorldToCanvas, PlacesPointsRelativeToTheCanvasCentre) {
    Runtime runtime;
    runtime.log().setConsole(false);
    auto& canvas = runtime.createObject("Canvas").addComponent<Canvas>();
    canvas.setSize({1920, 1080});

    const float aspect = 16.0f / 9.0f;
    // The quaternion's w comes first, so this is no rotation at all, and the camera looks along
    // +z.
    const glm::quat ahead{1, 0, 0, 0};
    // A quarter turn about y carries +z to +x and the camera's right from +x to -z, which the last
    // two cases rely on.
    const glm::quat yawRight = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::vec3 eye{0, 1.7f, 0};

    struct Case {
        const char* name;
        glm::quat rotation;
        glm::vec3 world;
        glm::vec3 expected;
    };
    // A 90 degree vertical field of view: at depth d the view spans ±d vertically and
    // ±d × aspect horizontally.
    const Case cases[] = {
        {"straightAhead", ahead, eye + glm::vec3(0, 0, 10), {0, 0, 10}},
        {"rightEdge", ahead, eye + glm::vec3(10 * aspect, 0, 10), {960, 0, 10}},
        {"halfwayUp", ahead, eye + glm::vec3(0, 2.5f, 5), {0, 270, 5}},
        {"bottomLeftCorner", ahead, eye + glm::vec3(-4 * aspect, -4, 4), {-960, -540, 4}},
        {"behindHasNegativeDepth", ahead, eye + glm::vec3(0, 0, -3), {0, 0, -3}},
        {"turnedCameraLooksDownX", yawRight, eye + glm::vec3(8, 0, 0), {0, 0, 8}},
        {"turnedCameraRightIsMinusZ", yawRight, eye + glm::vec3(8, 0, -8 * aspect), {960, 0, 8}},
    };
    for (const Case& c : cases) {
        const CameraView camera = CameraView::perspective(eye, c.rotation, 90, aspect);
        // For halfwayUp, a rise of 2.5 at depth 5 is half of the view's upper half, and half of
        // 540 is 270.
        const glm::vec3 p = worldToCanvas(canvas, c.world, camera);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], c.expected[k], 0.05f) << c.name << " axis " << k;
    }
}

TEST(WorldToCanvas, PointInTheCameraPlaneStaysFinite) {
    Runtime runtime;
    runtime.log().setConsole(false);
    auto& canvas = runtime.createObject("Canvas").addComponent<Canvas>();
    const CameraView camera = CameraView::perspective({0, 0, 0}, {1, 0, 0, 0}, 60, 1.5f);
    // The point lies one unit to the side at depth zero, so dividing by the depth would give
    // infinity.
    const glm::vec3 p = worldToCanvas(canvas, {1, 0, 0}, camera);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_LE(p.z, 0.0f) << "callers hide it";
}

} // namespace
} // namespace Zerk
