#include "GunTestKit.h"
#include "contracts/Zerk_GameSettings.h"

namespace Zerk::Testing {
namespace {

class GunStateTest : public GunFixture {
protected:
    GunStateTest() { settings().isAimingToggle = false; }
    Zerk_GameSettings& settings() { return Zerk_GameSettings::of(rt); }
    float fov() { return player().main->mainCamera->fieldOfView; }
    RuntimeData* rd() { return &data(); }
};

TEST_F(GunStateTest, HoldingAimMovesTheProgressAndTheFieldOfViewByTheAimTimes) {
    withHud();
    gun.aimInTime = 0.5f;
    gun.aimOutTime = 0.25f;
    gun.aimingFov = 40;
    arm(FireMode::Semi);
    player().input.rmb = true;
    frame(framesFor(0.25));
    EXPECT_NEAR(data().aimingProgress, 0.5f, 0.05f);
    EXPECT_NEAR(fov(), 50, 1);
    EXPECT_TRUE(gun.IsWeaponAiming(player(), rd()));
    EXPECT_NEAR(gun.SpeedMultiplier(player(), rd()), glm::mix(1.0f, 0.8f, 0.5f), 0.02f);
    frame(framesFor(0.3));
    EXPECT_FLOAT_EQ(data().aimingProgress, 1);
    EXPECT_FLOAT_EQ(fov(), 40);
    EXPECT_FLOAT_EQ(gun.Sensitivity(player(), rd()), settings().aimSensitivity);
    player().input.rmb = false;
    frame(6);
    EXPECT_NEAR(data().aimingProgress, 1 - 6 * kFrame / 0.25, 1e-4);
    frame(framesFor(0.2));
    EXPECT_FLOAT_EQ(data().aimingProgress, 0);
    EXPECT_FLOAT_EQ(fov(), settings().baseFov);
}

TEST_F(GunStateTest, ToggleAimingFlipsOnEachPressAndZeroTimesAreInstant) {
    settings().isAimingToggle = true;
    gun.aimInTime = 0;
    gun.aimOutTime = 0;
    arm(FireMode::Semi);
    pressFor(&Zerk_PlayerInput::rmb, 1, 0.1);
    EXPECT_TRUE(data().isAiming);
    EXPECT_FLOAT_EQ(data().aimingProgress, 1);
    pressFor(&Zerk_PlayerInput::rmb, 1, 0.1);
    EXPECT_FALSE(data().isAiming);
    EXPECT_FLOAT_EQ(data().aimingProgress, 0);
}

// A full-screen scope shows only once fully aimed, at the scope's field of view, with the
// first-person model hidden behind it; the camera must then be first person.
TEST_F(GunStateTest, AFullScreenScopeShowsOnlyWhenFullyAimed) {
    GunHud& hud = withHud();
    gun.aimingFullscreen = true;
    gun.aimingFov = 20;
    gun.aimInTime = 0.2f;
    arm(FireMode::BoltAction);
    player().input.rmb = true;
    frame(framesFor(0.1));
    EXPECT_FALSE(hud.scope);
    EXPECT_FLOAT_EQ(fov(), settings().baseFov);
    EXPECT_TRUE(gun.ForceIntoFirstPerson(player(), rd()));
    frame(framesFor(0.15));
    EXPECT_TRUE(hud.scope);
    EXPECT_FLOAT_EQ(fov(), 20);
    EXPECT_TRUE(data().sniperWeaponHidden);
    EXPECT_FLOAT_EQ(gun.Sensitivity(player(), rd()), settings().fullScreenAimSensitivity);
    gun.PutawayWeapon(player(), rd());
    EXPECT_FALSE(hud.scope);
    EXPECT_FALSE(data().isAiming);
    EXPECT_FLOAT_EQ(fov(), settings().baseFov);
}

TEST_F(GunStateTest, NoAimWhileReloading) {
    gun.reloadTimeOne = 1;
    gun.aimInTime = 0;
    arm(FireMode::Semi);
    data().bulletsLeft = 10;
    pressFor(&Zerk_PlayerInput::reload, 1, 0.04);
    player().input.rmb = true;
    frame(5);
    EXPECT_TRUE(data().reloadInProgress);
    EXPECT_FALSE(data().isAiming);
    EXPECT_FLOAT_EQ(data().aimingProgress, 0);
}

// Running holds the trigger back for timeCannotFireAfterRun after the last running frame.
TEST_F(GunStateTest, RunningHoldsTheFireBack) {
    gun.timeCannotFireAfterRun = 0.3f;
    arm(FireMode::Semi);
    data().lastRun = rt.time().now();
    pressFor(1, 0.1);
    EXPECT_EQ(data().bulletsLeft, 30);
    frame(framesFor(0.25));
    pressFor(1, 0.1);
    EXPECT_EQ(data().bulletsLeft, 29);
}

// The crosshair is the hip spread, growing with speed and gone when fully aimed; the spray
// pattern adds its entry by shot index and never reads past its end.
TEST_F(GunStateTest, CrosshairAndSprayPatternFollowTheState) {
    gun.bulletSpreadHipBase = 0.1f;
    gun.crosshairSizeMultiplier = 2;
    gun.bulletSpreadMode = Zerk_ModernWeaponScript::SpreadMode::SprayPattern;
    gun.bulletSpreadSprayPattern = {glm::vec3(0), glm::vec3(0, 1, 0), glm::vec3(0, 2, 0)};
    gun.bulletSpreadHipVelocityAdd = gun.bulletSpreadAimVelocityAdd = 0;
    arm(FireMode::Auto);
    EXPECT_FLOAT_EQ(gun.GetCrosshairSize(player(), data()), 0.2f);
    data().aimingProgress = 1;
    EXPECT_FLOAT_EQ(gun.GetCrosshairSize(player(), data()), 0);
    data().aimingProgress = 0;
    for (auto [state, offset] : {std::pair{0.4f, 0.0f}, {1.6f, 2.0f}, {9.0f, 2.0f}}) {
        data().sprayPatternState = state;
        const glm::vec3 s = gun.GetSpread(player(), data());
        EXPECT_NEAR(s.y, offset, 0.1f + 1e-4f) << state;
    }
}

// A bot fires, aims and reloads with the same rules, but never touches the HUD, the camera or a
// first-person model (it has none).
TEST_F(GunStateTest, ABotLeavesTheHudAndTheCameraAlone) {
    GunHud& hud = withHud();
    player().isBot = true;
    gun.aimingFullscreen = true;
    gun.aimInTime = 0;
    gun.weaponName = "gun";
    gun.drawTime = 0;
    game.allWeapons.emplace_back(&gun);
    manager.SetupManagerBot(player(), spawnData({{0, 0}}));
    frame(2);
    player().main->mainCamera->fieldOfView = 33;
    player().input.rmb = true;
    pressFor(2, 0.12);
    EXPECT_EQ(data().bulletsLeft, 28);
    EXPECT_FLOAT_EQ(data().aimingProgress, 1);
    EXPECT_FALSE(data().weaponRenderer.renderer);
    EXPECT_EQ(hud.bulletsLeft, -1);
    EXPECT_FALSE(hud.scope);
    EXPECT_FLOAT_EQ(player().main->mainCamera->fieldOfView, 33);
}

} // namespace
} // namespace Zerk::Testing
