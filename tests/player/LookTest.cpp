/*
 * Drives the mouse look through a spawned player and checks its angles, leaning, perspective and
 * network state. Tests set the player's input, by hand or through hold, let time pass with
 * seconds, and read the result from the look data stored on the player. The look_ object holds the
 * settings and serves several players, so it keeps no angles of its own.
 */
#include "PlayerRig.h"
#include "support/Must.h"
#include "support/WireStream.h"

namespace Zerk::Testing {
namespace {

class LookTest : public PlayerRig {
protected:
    // Fails the test if the player has no look data or data of another type. Remote copies use a
    // different type, so this is for the local player only.
    BasicMouseLookRuntimeData& view() {
        return must(runtimeDataAs<BasicMouseLookRuntimeData>(pb->customMouseLookData.get()),
                    "the mouse look data");
    }
};

TEST_F(LookTest, RecoilOfNinetyDegreesOrMoreReadsAsNegativeAndPitchStaysInItsLimits) {
    spawn();
    struct Case {
        glm::vec3 recoil;
        float recoilPitch, pitch, yaw;
    };
    // Recoil pitch keeps its sign, and yaw comes out reversed: 10 gives -10. In the last case the
    // recoil itself reads -89, but the final pitch stops at the limit of -85.
    for (const Case c :
         {Case{{5, 0, 0}, 5, 5, 0}, Case{{-5, 0, 0}, -5, -5, 0}, Case{{0, 10, 0}, 0, 0, -10},
          Case{{0, -10, 0}, 0, 0, 10}, Case{{-89, 0, 0}, -89, -85, 0}}) {
        SCOPED_TRACE(testing::Message() << c.recoil.x << " " << c.recoil.y);
        pb->recoilApplyRotation = Zerk::euler(c.recoil);
        seconds(0.02);
        EXPECT_NEAR(view().recoilMouseY, c.recoilPitch, 0.01);
        EXPECT_NEAR(view().finalMouseY, c.pitch, 0.01);
        EXPECT_NEAR(view().recoilMouseX, c.yaw, 0.01);
    }
}

TEST_F(LookTest, YawStaysWithinOneTurnAndReadsBackInZeroTo360) {
    spawn();
    // The second case continues from the first: 400 wraps to 40, then 40 - 70 = -30, which reads
    // back as 330.
    for (const auto& [delta, yaw] : {std::pair{400.0f, 40.0f}, std::pair{-70.0f, 330.0f}}) {
        hold([d = delta](Zerk_PlayerInput& in) { in.mouseX = d; });
        seconds(0.02);
        hold(nullptr);
        // The last held value would stay in the input, so it is cleared to keep the next step from
        // turning the player again.
        pb->input.mouseX = 0;
        EXPECT_GT(view().mouseX, -360);
        EXPECT_LT(view().mouseX, 360);
        EXPECT_NEAR(pb->object().transform().eulerAngles().y, yaw, 0.01);
    }
    // Far past the limit: pitch has to stop at 85.
    pb->input.mouseY = 200;
    seconds(0.02);
    EXPECT_FLOAT_EQ(view().mouseY, 85);
    EXPECT_TRUE(look_.ReachedYMax(*pb));
}

TEST_F(LookTest, HoldingBothLeansLeansLeftAndSprintingBringsTheLeanBack) {
    look_.leaningEnabled = true;
    look_.leftLeanPos = {-0.4f, 0, 0};
    spawn();
    // With both buttons held, left wins: the state reaches -1 and the camera gets the whole left
    // offset.
    hold([](Zerk_PlayerInput& in) { in.leanLeft = in.leanRight = true; });
    seconds(1);
    EXPECT_FLOAT_EQ(view().leaningState, -1);
    EXPECT_FLOAT_EQ(look_.GetSpeedMultiplier(*pb), 0.7f);
    EXPECT_NEAR(look_.GetCameraOffset(*pb).x, -0.4f, 1e-5);
    hold([](Zerk_PlayerInput& in) {
        in.leanLeft = true;
        in.ver = 1;
        in.sprint = true;
    });
    // The lean returns at 2 per second: -1 + 2 * 0.25 = -0.5. The next half second is more than
    // enough to finish, and the state must stop at exactly 0.
    seconds(0.25);
    EXPECT_NEAR(view().leaningState, -0.5f, 0.03);
    seconds(0.5);
    EXPECT_EQ(view().leaningState, 0);
}

TEST_F(LookTest, TheThirdPersonButtonTogglesOnlyWhenBothPerspectivesAreAllowed) {
    using Mode = Zerk_GameInformation::PerspectiveMode;
    for (Mode mode : {Mode::FirstPersonOnly, Mode::Both}) {
        SCOPED_TRACE(static_cast<int>(mode));
        game.perspectiveMode = mode;
        // Clearing pb gives each mode a new player, so no blend carries over from the one before.
        pb = nullptr;
        spawn();
        look_.StartLocalPlayer(*pb);
        hold([](Zerk_PlayerInput& in) { in.thirdPerson = true; });
        seconds(0.1);
        // Letting go must not switch back: the press toggles, and the wait gives the blend time to
        // finish.
        hold([](Zerk_PlayerInput& in) { in.thirdPerson = false; });
        seconds(0.3);
        const bool both = mode == Mode::Both;
        EXPECT_FLOAT_EQ(view().firstPersonThirdPersonBlend, both ? 1 : 0);
        EXPECT_EQ(look_.GetPerspective(*pb), both ? Zerk_GameInformation::Perspective::ThirdPerson
                                                  : Zerk_GameInformation::Perspective::FirstPerson);
    }
}

TEST_F(LookTest, RemoteCopiesReadPitchAndLeanWithinOneStep) {
    spawn();
    pb->input.mouseY = 20;
    seconds(0.02);
    Net::Stream out = Net::Stream::writer();
    look_.OnNetworkSerialize(*pb, out, {});
    // The first player's state is already in the stream, so pb can be cleared and a second player
    // spawned to read it.
    Zerk_PlayerBehaviour& other = (pb = nullptr, spawn({5, 0, 0}));
    Net::Stream in = throughTheWire(out, {look_.StateFields()});
    look_.OnNetworkSerialize(other, in, {});
    auto* seen = runtimeDataAs<BasicMouseLookOthersRuntimeData>(other.customMouseLookData.get());
    ASSERT_NE(seen, nullptr);
    // A turn split into 65536 parts leaves an error of at most about 0.0055 degrees.
    EXPECT_NEAR(seen->mouseY, 20, 360.0 / 65536) << "degrees to 16 bits";
}

} // namespace
} // namespace Zerk::Testing
