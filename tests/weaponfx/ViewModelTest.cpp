/*
 * Builds a small player hierarchy, lets a gun script set up its first-person model in it, and then
 * alternates runtime steps with AnimateWeapon calls. Between runs the tests change what drives the
 * motion: the player's input, two stub modules and flags in the gun's runtime data. They read the
 * outcome from nested transforms, the rig's animator state and the model's clips. The movement id
 * passed each frame selects idle (0), walk (1) or run (2). Expected values are mostly computed
 * from the gun's and renderer's own fields, so retuning those moves the expectations too.
 */
#include "RepositoryContent.h"
#include "match/ZerkScreen.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_PlayerModules.h"
#include "support/Must.h"
#include "weapons/GunRuntimeData.h"
#include "weapons/Zerk_ModernWeaponScript.h"
#include "weapons/Zerk_WeaponRenderer.h"

#include <glm/geometric.hpp>
#include <memory>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// Also a factor in the expected sway, so it has to be the very step that frames() runs.
constexpr double kFrame = 1.0 / 50.0;

// Reports whatever direction a test sets; the default of zero asks for no tilt.
class SidewaysMovement : public Zerk_MovementBase {
public:
    glm::vec3 direction{0};
    glm::vec3 GetMovementDirection(Zerk_PlayerBehaviour&) const override { return direction; }
};

class PitchLook : public Zerk_MouseLookBase {
public:
    // While true, the look reports its upper pitch limit as reached, whatever the mouse input.
    bool atLimit = false;
    bool ReachedYMax(Zerk_PlayerBehaviour&) const override { return atLimit; }
};

// The local player holding the game's assault rifle model on the game's generic rig, animated
// frame by frame the way the weapon manager does.
class ViewModelTest : public ::testing::Test {
protected:
    ViewModelTest() {
        rt.log().setConsole(false);
        repositoryContent().installInto(rt);
        // Sway needs the player in control; with the cursor free, the sway checks would read zero.
        ZerkScreen::of(rt).lockCursor = true;
        // Both templates have to be set before SetupFirstPerson, which builds the rig and the
        // model from them.
        gun.firstPersonTemplate = TemplateRef(repositoryContent().findTemplate("AssaultRifleFP"));
        gun.genericGunAnimatorControllerTemplate =
            TemplateRef(repositoryContent().findTemplate("GenericGunRig"));

        SceneObject& root = rt.createObject("Player");
        SceneObject& cameraAnimation = root.createChild("Camera Animation");
        SceneObject& weapons = cameraAnimation.createChild("Weapons");
        pb = &root.addComponent<Zerk_PlayerBehaviour>();
        pb->weaponsGo = Ref<SceneObject>(weapons);
        pb->playerCameraAnimationTransform = Ref<SceneObject>(cameraAnimation);
        pb->movement = AssetRef<Zerk_MovementBase>(&movement);
        pb->looking = AssetRef<Zerk_MouseLookBase>(&look);
        // The slot owns the runtime data and must outlive every use of data, which only points
        // into it.
        slot = gun.SetupFirstPerson(*pb, {});
        data = &must(runtimeDataAs<WeaponControllerRuntimeData>(slot.get()), "the gun's data");
        // Without this flag a run neither moves the model into its run pose nor updates lastRun.
        data->isSelectedAndReady = true;
    }

    // The step comes before the animation, so a time stamped by AnimateWeapon still equals
    // rt.time().now() when this returns.
    void frames(int n, int id = 0) {
        for (int i = 0; i < n; ++i) {
            rt.step(kFrame);
            gun.AnimateWeapon(*pb, data, id, 1.0f);
        }
    }
    // Each motion has its own transform, so they add up instead of overwriting one another: sway
    // and tilt on this one, the landing kick on fall(), the run pose on model().
    Transform& delay() { return data->viewModel.weaponDelayTransform->transform(); }
    Transform& fall() { return data->viewModel.weaponFallTransform->transform(); }
    Transform& model() { return data->viewModel.renderer->transform(); }
    Animator& rig() { return *data->viewModel.genericAnimator; }

    // Members are destroyed in reverse order: the slot goes first, then the modules and the gun,
    // and the runtime last.
    Runtime rt;
    Zerk_ModernWeaponScript gun;
    SidewaysMovement movement;
    PitchLook look;
    Zerk_PlayerBehaviour* pb = nullptr;
    RuntimeDataSlot slot;
    WeaponControllerRuntimeData* data = nullptr;
};

TEST_F(ViewModelTest, TheModelSitsAtTheBottomOfTheStack) {
    ASSERT_TRUE(data->viewModel.renderer);
    ASSERT_TRUE(data->viewModel.genericAnimator);
    // From the top the stack is rig, aiming, delay, fall, model.
    EXPECT_EQ(model().parent(), &fall());
    EXPECT_EQ(fall().parent(), &delay());
    EXPECT_EQ(delay().parent(), &data->aimingTransform->transform());
    EXPECT_EQ(data->aimingTransform->transform().parent(), &rig().transform());
    EXPECT_TRUE(rig().currentStateInfo(0).isName("Idle"));
}

TEST_F(ViewModelTest, SwayTrailsTheLookWithinItsLimitAndSettlesBack) {
    pb->input.mouseX = 0.5f;
    pb->input.mouseY = -0.5f;
    frames(1);
    // The sway target runs against the mouse and scales with the frame time: input 0.5 gives -0.5
    // * amount * 0.02.
    EXPECT_FLOAT_EQ(data->viewModel.weaponDelayCurrentX,
                    -0.5f * gun.weaponDelayBaseAmount * kFrame);
    EXPECT_FLOAT_EQ(data->viewModel.weaponDelayCurrentY, 0.5f * gun.weaponDelayBaseAmount * kFrame);

    // Far beyond the limit, so the target is clamped. The model only eases towards it, which is
    // why it gets 50 frames and a tolerance.
    pb->input.mouseX = 500;
    frames(50);
    EXPECT_FLOAT_EQ(data->viewModel.weaponDelayCurrentX, -gun.weaponDelayMaxAmount);
    EXPECT_NEAR(delay().localPosition().x, -gun.weaponDelayMaxAmount, 0.002f);
    // Aiming scales the limit itself, and the target drops to the smaller one within a single
    // frame.
    data->isAiming = true;
    frames(1);
    EXPECT_FLOAT_EQ(data->viewModel.weaponDelayCurrentX,
                    -gun.weaponDelayMaxAmount * gun.weaponDelayAimingMultiplier);

    // No look input: the target is zero and the model follows it back.
    data->isAiming = false;
    pb->input.mouseX = pb->input.mouseY = 0;
    frames(1);
    EXPECT_EQ(data->viewModel.weaponDelayCur, glm::vec3(0));
    // The target was zero after one frame; the transform gets three more seconds to catch up.
    frames(150);
    EXPECT_LT(glm::length(delay().localPosition()), 1e-4f);

    // Without control (the pause menu frees the cursor) there is no sway.
    ZerkScreen::of(rt).lockCursor = false;
    // Enough input to reach the limit, so a zero can only come from the missing control.
    pb->input.mouseX = 500;
    frames(1);
    EXPECT_EQ(data->viewModel.weaponDelayCurrentX, 0);
}

TEST_F(ViewModelTest, LookingUpAgainstThePitchLimitGivesNoVerticalSway) {
    look.atLimit = true;
    // The same input on both axes shows that the limit silences only the vertical one.
    pb->input.mouseX = pb->input.mouseY = 100;
    frames(10);
    EXPECT_EQ(data->viewModel.weaponDelayCurrentY, 0);
    EXPECT_NE(data->viewModel.weaponDelayCurrentX, 0);
    EXPECT_NEAR(delay().localPosition().y, 0, 1e-6f);
}

TEST_F(ViewModelTest, SidewaysMovementRollsTheModelUnlessAiming) {
    movement.direction = {1, 0, 0};
    frames(150);
    // Movement to +x rolls the model by a negative angle about z, in proportion to the speed: 1
    // gives -intensity, and -0.5 below gives +intensity / 2.
    EXPECT_NEAR(angle(delay().localRotation(), euler(0, 0, -gun.weaponTiltIntensity)), 0, 0.05f);
    movement.direction = {-0.5f, 0, 0};
    frames(150);
    EXPECT_NEAR(angle(delay().localRotation(), euler(0, 0, gun.weaponTiltIntensity * 0.5f)), 0,
                0.05f);
    // The direction stays at -0.5, so only aiming can level the model.
    data->isAiming = true;
    frames(150);
    EXPECT_NEAR(angle(delay().localRotation(), glm::quat(1, 0, 0, 0)), 0, 0.05f);
}

TEST_F(ViewModelTest, ALandingKicksThePitchHarderAfterFallDamageAndReturns) {
    for (bool hurt : {true, false}) {
        SCOPED_TRACE(hurt);
        gun.FallDownEffect(*pb, data, hurt);
        // Just past the kick's duration: a fallDownTime of 0.15 s gives 7 + 1 = 8 frames.
        frames(static_cast<int>(gun.fallDownTime / kFrame) + 1);
        const glm::vec3 kicked = eulerAngles(fall().localRotation());
        // The return starts at once, so the kick reads a little short of its target.
        const float pitch = hurt ? gun.fallDownAmount : gun.fallDownAmount / 3;
        const float yawRange = hurt ? gun.fallDownMaxoffset : gun.fallDownMaxoffset * 0.5f;
        EXPECT_NEAR(kicked.x, pitch, pitch * 0.15f);
        // The sideways turn is only bounded, by the full offset after damage and by half of it
        // otherwise, with half a degree to spare.
        EXPECT_LE(std::abs(deltaAngle(0, kicked.y)), yawRange + 0.5f);
        // Six seconds bring the model back to rest, so the second pass starts level.
        frames(300);
        EXPECT_LT(angle(fall().localRotation(), glm::quat(1, 0, 0, 0)), 0.1f);
    }
}

TEST_F(ViewModelTest, WalkAndRunPlayOnTheRigAndRunningHoldsThePoseAndTheFire) {
    frames(15, 1);
    EXPECT_TRUE(rig().currentStateInfo(0).isName("Walk"));
    // Walking shows on the rig alone; the model's own offset is kept for running.
    EXPECT_EQ(model().localPosition(), glm::vec3(0));

    const ViewModelRenderer& r = *data->viewModel.renderer;
    frames(100, 2);
    EXPECT_TRUE(rig().currentStateInfo(0).isName("Run"));
    EXPECT_NEAR(glm::distance(model().localPosition(), r.runPos), 0, 1e-3f);
    EXPECT_NEAR(angle(model().localRotation(), euler(r.runRot)), 0, 0.1f);
    // Exact equality holds because lastRun is stamped on every running frame, the last one
    // included.
    EXPECT_DOUBLE_EQ(data->lastRun, rt.time().now());

    // Aiming while running: the rig goes back to idle, and so does the model's pose.
    data->isAiming = true;
    frames(50, 2);
    EXPECT_TRUE(rig().currentStateInfo(0).isName("Idle"));
    data->isAiming = false;
    data->isSelectedAndReady = false; // a draw under way: no run pose
    // Taken before the next run, to show that 100 more frames with the run id leave the stamp
    // alone.
    const double ranUntil = data->lastRun;
    frames(100, 2);
    EXPECT_LT(glm::length(model().localPosition()), 1e-3f);
    EXPECT_DOUBLE_EQ(data->lastRun, ranUntil);
}

// A gun that runs on its own model rather than the rig: the model's run clip loops from the
// start of the run until the player stops, then its idle.
TEST_F(ViewModelTest, WithoutTheRigsRunTheModelPlaysItsOwnRunClip) {
    gun.useGenericRunAnim = false;
    ClipAnimation& clips = *data->viewModel.renderer->legacyAnim;
    frames(20, 2);
    // Stays set for as long as the run lasts and clears once another id comes in; the rig is left
    // in Idle meanwhile.
    EXPECT_TRUE(data->startedRunAnimation);
    EXPECT_TRUE(clips.isPlaying("Run"));
    EXPECT_TRUE(rig().currentStateInfo(0).isName("Idle"));
    frames(20, 1);
    EXPECT_FALSE(data->startedRunAnimation);
    EXPECT_TRUE(clips.isPlaying("Idle"));
    EXPECT_FALSE(clips.isPlaying("Run"));
}

TEST_F(ViewModelTest, RecoilEasesBackEveryFrame) {
    pb->recoilApplyRotation = euler(-4, 1, 0);
    frames(25);
    const float half = angle(pb->recoilApplyRotation, glm::quat(1, 0, 0, 0));
    // The kick starts at about 4.1 degrees. After half a second it must be small but not zero,
    // which tells easing from snapping back.
    EXPECT_LT(half, 0.5f);
    EXPECT_GT(half, 0);
    frames(100);
    EXPECT_LT(angle(pb->recoilApplyRotation, glm::quat(1, 0, 0, 0)), 1e-3f);

    // A bot's aim comes back down too, though it has no view model.
    pb->isBot = true;
    pb->recoilApplyRotation = euler(-4, 1, 0);
    // The same 125 frames that the player's recoil had in total.
    frames(125);
    EXPECT_LT(angle(pb->recoilApplyRotation, glm::quat(1, 0, 0, 0)), 1e-3f);
}

// A shot's clip kicks the model and ends at rest; once nothing plays, the idle loop takes over.
TEST_F(ViewModelTest, AfterAShotTheModelRestsAndIdlesOnItsNamedClips) {
    ClipAnimation& clips = *data->viewModel.renderer->legacyAnim;
    // The clips move this child, not the renderer's own object, which holds the run pose.
    SceneObject& anim = *data->viewModel.renderer->object().children()[0];
    // Rewound first, so that the two frames below sample the start of the shot.
    clips.rewind("Fire");
    clips.play("Fire");
    frames(2);
    EXPECT_LT(anim.transform().localPosition().z, -0.01f);
    frames(15);
    EXPECT_LT(glm::length(anim.transform().localPosition()), 1e-4f);
    EXPECT_TRUE(clips.isPlaying("Idle"));
    EXPECT_FALSE(clips.isPlaying("Fire"));
}

// The model may carry the camera along: copying a bone's turn or looking from it at a target,
// both after the authored reference turn; without it the camera eases back level.
TEST_F(ViewModelTest, TheCameraFollowsTheModelsBoneWhenAsked) {
    ViewModelRenderer& r = *data->viewModel.renderer;
    SceneObject& bone = r.object().createChild("Bone");
    SceneObject& target = r.object().createChild("Target");
    bone.transform().setLocalRotation(euler(5, -3, 2));
    // At (1, 0, 1) from a bone at the origin, the target lies 45 degrees to the side, the yaw
    // expected for LookAt.
    target.transform().setLocalPosition({1, 0, 1});
    r.cameraAnimationBone = Ref<SceneObject>(bone);
    r.cameraAnimationTarget = Ref<SceneObject>(target);
    r.cameraAnimationReferenceRotation = {0, 10, 0};
    r.cameraAnimationEnabled = true;
    const Transform& camera = pb->playerCameraAnimationTransform->transform();

    frames(1);
    EXPECT_LT(angle(camera.localRotation(), euler(0, 10, 0) * euler(5, -3, 2)), 0.01f);
    r.cameraAnimationType = CameraAnimationType::LookAt;
    frames(1);
    // Looking at the target ignores the bone's own turn: 10 degrees of reference plus 45 make 55.
    EXPECT_LT(angle(camera.localRotation(), euler(0, 10, 0) * euler(0, 45, 0)), 0.01f);

    r.cameraAnimationEnabled = false;
    frames(1);
    // From those 55 degrees one frame may take off only a part; a camera that snapped level would
    // read zero here.
    EXPECT_GT(angle(camera.localRotation(), glm::quat(1, 0, 0, 0)), 40.0f);
    frames(100);
    EXPECT_LT(angle(camera.localRotation(), glm::quat(1, 0, 0, 0)), 0.01f);
}

} // namespace
} // namespace Zerk::Testing
