/*
 * Runs camera kicks as routines on the scene's shared helper and steps time to see where the
 * camera ends up. Both tests also check that no routine is left, whether the kick ran out or its
 * camera was destroyed.
 */
#include "WeaponTestKit.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Zerk::Testing {
namespace {

class RoutineHelperTest : public WeaponFixture {};

// A kick turns from the rotation at its start to that rotation and the angles, over its time.
TEST_F(RoutineHelperTest, AKickTurnsOverItsTimeFromWhereItStarted) {
    SceneObject& camera = rt.createObject("camera");
    camera.transform().setLocalRotation(euler(0, 30, 0));
    Zerk_ModuleRoutineHelper& helper = Zerk_ModuleRoutineHelper::of(rt.activeScene());
    EXPECT_EQ(&Zerk_ModuleRoutineHelper::of(rt.activeScene()), &helper);
    helper.Kick(camera.transform(), {10, 0, 0}, 0.1f);
    rt.step(kFrame);
    rt.step(kFrame);
    // The kick is multiplied on the right, so it turns about the camera's own axes after the 30
    // degree yaw.
    const glm::quat end = euler(0, 30, 0) * euler(10, 0, 0);
    EXPECT_GT(glm::abs(glm::dot(camera.transform().localRotation(), end)), 0.99f);
    // The dot product is the cosine of half the angle between the rotations, so staying below
    // 0.99999 means about half a degree or more is still to go. The absolute value is needed
    // because q and -q are the same rotation.
    EXPECT_LT(glm::abs(glm::dot(camera.transform().localRotation(), end)), 0.99999f);
    for (int i = 0; i < 10; ++i)
        rt.step(kFrame);
    EXPECT_NEAR(glm::abs(glm::dot(camera.transform().localRotation(), end)), 1.0f, 1e-5f);
    EXPECT_EQ(rt.routines().runningCount(), 0u);
}

TEST_F(RoutineHelperTest, AKickEndsWhenItsObjectGoes) {
    SceneObject& camera = rt.createObject("camera");
    Zerk_ModuleRoutineHelper::of(rt.activeScene()).Kick(camera.transform(), {5, 5, 0}, 1.0f);
    rt.step(kFrame);
    rt.destroy(camera);
    rt.step(kFrame);
    rt.step(kFrame);
    EXPECT_EQ(rt.routines().runningCount(), 0u);
}

} // namespace
} // namespace Zerk::Testing
