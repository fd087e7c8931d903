#include "GunTestKit.h"
#include "support/Must.h"
#include "support/WireStream.h"
#include "weapons/WeaponStreams.h"

namespace Zerk::Testing {
namespace {

class GunFireTest : public GunFixture {
protected:
    int fired() { return 30 - data().bulletsLeft; }
};

TEST_F(GunFireTest, AutomaticFireFollowsTheRateWhileHeld) {
    arm(FireMode::Auto);
    hold(1.0);
    // 0.1 s apart on a 0.02 s frame: ten shots, or nine when the sum of frames falls a hair short.
    EXPECT_GE(fired(), 9);
    EXPECT_LE(fired(), 10);
    EXPECT_FALSE(data().isFiring);
    EXPECT_NE(player().recoilApplyRotation, glm::quat(1, 0, 0, 0));
}

TEST_F(GunFireTest, SemiAutomaticFiresOncePerPressAndNeverFasterThanTheRate) {
    arm(FireMode::Semi);
    hold(1.0);
    EXPECT_EQ(fired(), 1);
    pressFor(5, 0.04); // presses faster than the rate: only those 0.1 s apart fire
    EXPECT_EQ(fired(), 3);
}

TEST_F(GunFireTest, ABurstFiresItsLengthFromOnePress) {
    arm(FireMode::Burst);
    gun.burstBulletsPerShot = 3;
    gun.burstTimeBetweenShots = 0.1f;
    hold(1.0);
    EXPECT_EQ(fired(), 3);
    data().bulletsLeft = 2; // a burst never fires more than the magazine holds
    hold(1.0);
    EXPECT_EQ(data().bulletsLeft, 0);
}

TEST_F(GunFireTest, ABoltActionWaitsForTheBoltBetweenShots) {
    arm(FireMode::BoltAction);
    gun.boltActionTimeNormal = 1.0f;
    gun.boltActionTimeLast = 2.0f;
    gun.boltActionDelayNormal = gun.boltActionDelayLast = 10; // the bolt state lasts till its sound
    pressFor(10, 0.2);                                        // two seconds of presses
    EXPECT_EQ(fired(), 2);
    EXPECT_EQ(data().boltActionState, 1);
    data().bulletsLeft = 1;
    frame(framesFor(1.0));
    pressFor(1, 0.1);
    EXPECT_EQ(data().boltActionState, 2);
    EXPECT_NEAR(data().lastFire - rt.time().now(), 2.0 - 0.1, 0.05);
}

// An empty magazine clicks: the next attempt waits a second plus the fire rate.
TEST_F(GunFireTest, ADryFireBlocksTheTriggerForASecond) {
    arm(FireMode::Semi);
    data().bulletsLeft = 0;
    data().bulletsLeftToReload = 0;
    pressFor(1, 0.1);
    EXPECT_NEAR(data().lastFire - rt.time().now(), 1.0 - 0.1, 0.05);
    EXPECT_EQ(manager.WeaponState(player()), 2);
}

TEST_F(GunFireTest, WithAutomaticReloadAnEmptyMagazineWithReserveDoesNotClick) {
    game.enableAutoReload = true;
    arm(FireMode::Auto);
    gun.reloadEmptyTimeOne = 1;
    data().bulletsLeft = 0;
    const double before = data().lastFire;
    player().input.lmb = true;
    frame(3);
    EXPECT_EQ(data().lastFire, before);
    EXPECT_TRUE(data().reloadInProgress);
    EXPECT_EQ(manager.WeaponState(player()), 1);
}

TEST_F(GunFireTest, WithUnlimitedBulletsTheMagazineNeverEmpties) {
    game.debugEnableUnlimitedBullets = true;
    arm(FireMode::Burst);
    pressFor(3, 0.5);
    EXPECT_EQ(data().bulletsLeft, 30);
    EXPECT_GE(data().lastFire, 0);
}

TEST_F(GunFireTest, DamageFallsWithDistanceByTheCurve) {
    EXPECT_FLOAT_EQ(gun.GetDamage(0), 30);
    EXPECT_NEAR(gun.GetDamage(250), 27, 0.01);
    EXPECT_NEAR(gun.GetDamage(500), 24, 0.01);
    EXPECT_NEAR(gun.GetDamage(900), 24, 0.01);
}

// A remote copy replays what the owner says; a burst length from another client is clamped.
TEST_F(GunFireTest, RemoteCopiesReplayTheOwnersShots) {
    gun.fireMode = FireMode::Auto;
    game.allWeapons.emplace_back(&gun);
    manager.SetupManagerOthers(player(), spawnData({{0, 0}}));
    frameOthers(30);
    auto& others =
        must(runtimeDataAs<WeaponControllerOthersRuntimeData>(anyHand().runtimeData.get()),
             "the remote gun's data");
    EXPECT_LT(others.lastFire, 0);
    // The gun's section carries isFiring; a state without it (the writer holds another weapon)
    // changes nothing and leaves what follows for later readers.
    auto received = [&](std::optional<bool> gunFiring) {
        Net::Stream out = Net::Stream::writer();
        out.writeState(weaponManagerFields(), WeaponManagerState{});
        if (gunFiring)
            out.writeState(gunStreamFields(), GunStreamState{*gunFiring});
        out.send(int32_t{5});
        return throughTheWire(out, {&weaponManagerFields(), &gunStreamFields()});
    };
    Net::Stream notOurs = received(std::nullopt);
    manager.OnNetworkSerialize(player(), notOurs, {});
    EXPECT_FALSE(others.isFiring);
    EXPECT_EQ(notOurs.receive<int32_t>(), 5);
    Net::Stream firing = received(true);
    manager.OnNetworkSerialize(player(), firing, {});
    EXPECT_TRUE(others.isFiring);
    frameOthers();
    EXPECT_DOUBLE_EQ(others.lastFire, rt.time().now());
    others.isFiring = false;
    const double burstStart = rt.time().now();
    manager.NetworkBurstRPCReceived(player(), 1000); // three passes, 0.1 s apart, and no more
    frameOthers(framesFor(1.0));
    // The third pass two gaps in (each gap whole frames), a fourth would be a third gap later.
    EXPECT_GT(others.lastFire - burstStart, 0.19);
    EXPECT_LT(others.lastFire - burstStart, 0.25);
    manager.NetworkBoltActionRPCReceived(player(), 2);
    EXPECT_EQ(others.boltActionState, 2);
}

} // namespace
} // namespace Zerk::Testing
