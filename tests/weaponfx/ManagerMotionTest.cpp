#include "player/Zerk_PlayerModules.h"
#include "weapons/WeaponTestKit.h"

namespace Zerk::Testing {
namespace {

class Moving : public Zerk_MovementBase {
public:
    int animation = 0;
    float walkSpeed = 1;
    int GetCurrentWeaponMoveAnimation(Zerk_PlayerBehaviour&) const override { return animation; }
    float GetCurrentWalkAnimationSpeed(Zerk_PlayerBehaviour&) const override { return walkSpeed; }
};

// A weapon that keeps what its view model was last asked to show.
class Watched : public TestWeapon {
public:
    mutable int id = -1;
    mutable float speed = 0;
    void AnimateWeapon(Zerk_PlayerBehaviour&, RuntimeData*, int i, float s) const override {
        id = i;
        speed = s;
    }
};

class ManagerMotionTest : public WeaponFixture {};

// The weapon in hand shows the movement the movement module reports, at its walk speed: keys
// held against a wall or in the air are not a walk.
TEST_F(ManagerMotionTest, TheWeaponInHandMovesAsTheMovementReports) {
    Watched gun;
    gun.calls = &calls;
    game.allWeapons.emplace_back(&gun);
    Moving movement;
    player().movement = AssetRef<Zerk_MovementBase>(&movement);
    manager.SetupManager(player(), spawnData({{0, 0}}));
    player().input.ver = 1;
    player().input.sprint = true;

    movement.animation = 1;
    movement.walkSpeed = 0.6f;
    frame();
    EXPECT_EQ(gun.id, 1);
    EXPECT_FLOAT_EQ(gun.speed, 0.6f);
    movement.animation = 0;
    frame();
    EXPECT_EQ(gun.id, 0);

    player().movement = AssetRef<Zerk_MovementBase>();
    frame();
    EXPECT_EQ(gun.id, 0);
    EXPECT_FLOAT_EQ(gun.speed, 1);
}

} // namespace
} // namespace Zerk::Testing
