#include "GunTestKit.h"

namespace Zerk::Testing {
namespace {

class GunReloadTest : public GunFixture {
protected:
    // A semi-automatic gun of `kind` with `left` in a magazine of `mag` and `reserve` behind it;
    // every reload phase lasts 0.1 s.
    void arm(ReloadMode kind, int left, int reserve, int mag = 30) {
        gun.reloadMode = kind;
        for (float* t :
             {&gun.reloadTimeOne, &gun.reloadTimeTwo, &gun.reloadEmptyTimeOne,
              &gun.reloadEmptyTimeTwo, &gun.reloadProceduralStartTime,
              &gun.reloadProceduralEmptyStartTime, &gun.reloadProceduralEmptyInsertStartTimeOne,
              &gun.reloadProceduralEmptyInsertStartTimeTwo, &gun.reloadProceduralInsertTimeOne,
              &gun.reloadProceduralInsertTimeTwo, &gun.reloadProceduralEndTime})
            *t = 0.1f;
        GunFixture::arm(FireMode::Semi);
        gun.bulletsPerMag = mag;
        data().bulletsLeft = left;
        data().bulletsLeftToReload = reserve;
    }
    // Presses reload and waits for the reload to end.
    void reload() {
        pressFor(&Zerk_PlayerInput::reload, 1, 0.04);
        for (int i = 0; i < 200 && data().reloadInProgress; ++i)
            frame();
    }
    std::pair<int, int> ammo() { return {data().bulletsLeft, data().bulletsLeftToReload}; }
};

// Where the cartridges end up, kind by kind; none is made or lost on the way.
TEST_F(GunReloadTest, EachKindMovesCartridgesFromTheReserveToTheMagazine) {
    struct Case {
        ReloadMode kind;
        int left, reserve, mag;
        std::pair<int, int> after;
    };
    const Case cases[] = {
        {ReloadMode::Chambered, 5, 100, 30, {31, 74}},
        {ReloadMode::Chambered, 0, 100, 30, {30, 70}},
        {ReloadMode::Chambered, 5, 10, 30, {15, 0}},
        {ReloadMode::Simple, 10, 5, 30, {15, 0}},
        {ReloadMode::Simple, 10, 100, 30, {30, 80}},
        {ReloadMode::FullEmpty, 5, 100, 30, {30, 75}},
        {ReloadMode::FullEmpty, 0, 10, 30, {10, 0}},
        {ReloadMode::Procedural, 2, 100, 6, {6, 96}},
        {ReloadMode::Procedural, 0, 3, 6, {3, 0}},
        {ReloadMode::ProceduralChambered, 2, 100, 6, {7, 95}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.kind) << " " << c.left << "/" << c.reserve);
        arm(c.kind, c.left, c.reserve, c.mag);
        reload();
        EXPECT_EQ(ammo(), c.after);
        manager.SetupManager(player(), spawnData({})); // next case starts afresh
        game.allWeapons.clear();
    }
}

TEST_F(GunReloadTest, AFullMagazineOrAnEmptyReserveIgnoresTheReloadKey) {
    struct Case {
        ReloadMode kind;
        int left, reserve;
        bool reloads;
    };
    const Case cases[] = {{ReloadMode::Chambered, 31, 100, false},
                          {ReloadMode::Chambered, 30, 100, true},
                          {ReloadMode::Simple, 30, 100, false},
                          {ReloadMode::Simple, 10, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.left);
        arm(c.kind, c.left, c.reserve);
        pressFor(&Zerk_PlayerInput::reload, 1, 0.04);
        EXPECT_EQ(data().reloadInProgress, c.reloads);
        manager.SetupManager(player(), spawnData({}));
        game.allWeapons.clear();
    }
}

// Fire pressed during a shell-by-shell reload: the cartridge going in still counts, then the end
// phase plays, and the trigger does not fire meanwhile.
TEST_F(GunReloadTest, FireDuringAShellReloadFinishesTheCartridgeAndEndsIt) {
    arm(ReloadMode::Procedural, 1, 20, 6);
    pressFor(&Zerk_PlayerInput::reload, 1, 0.04);
    ASSERT_TRUE(data().reloadInProgress);
    frame(framesFor(0.12)); // past the start: the first cartridge is going in
    ASSERT_EQ(data().reloadPhase, 2);
    pressFor(1, 0.02);
    for (int i = 0; i < 100 && data().reloadInProgress; ++i)
        frame();
    EXPECT_EQ(ammo(), std::make_pair(2, 19));
    EXPECT_EQ(data().lastFire, -std::numeric_limits<double>::infinity());
}

// From empty, the start phase may load one cartridge itself.
TEST_F(GunReloadTest, AShellReloadFromEmptyCanLoadOneDuringItsStart) {
    gun.reloadProceduralAddBulletDuringStartEmpty = true;
    arm(ReloadMode::Procedural, 0, 20, 6);
    pressFor(&Zerk_PlayerInput::reload, 1, 0.04);
    frame(framesFor(0.12));
    EXPECT_EQ(data().bulletsLeft, 1);
    EXPECT_EQ(data().reloadPhase, 1);
    for (int i = 0; i < 200 && data().reloadInProgress; ++i)
        frame();
    EXPECT_EQ(ammo(), std::make_pair(6, 14));
}

// The automatic reload waits half a second after the last shot, and never starts without reserve.
TEST_F(GunReloadTest, AnEmptyMagazineReloadsItselfHalfASecondAfterTheLastShot) {
    game.enableAutoReload = true;
    arm(ReloadMode::Chambered, 1, 10);
    pressFor(1, 0.02);
    ASSERT_EQ(data().bulletsLeft, 0);
    frame(framesFor(0.4));
    EXPECT_FALSE(data().reloadInProgress);
    frame(framesFor(0.15));
    EXPECT_TRUE(data().reloadInProgress);
    for (int i = 0; i < 100 && data().reloadInProgress; ++i)
        frame();
    EXPECT_EQ(ammo(), std::make_pair(10, 0));

    data().bulletsLeft = 0;
    frame(framesFor(1.0));
    EXPECT_FALSE(data().reloadInProgress);
    EXPECT_EQ(manager.WeaponState(player()), 2);
}

TEST_F(GunReloadTest, WithUnlimitedReloadsTheReserveNeverChanges) {
    game.debugEnableUnlimitedReloads = true;
    for (ReloadMode kind : {ReloadMode::Chambered, ReloadMode::Procedural}) {
        SCOPED_TRACE(static_cast<int>(kind));
        arm(kind, 2, 40, 6);
        reload();
        EXPECT_EQ(data().bulletsLeftToReload, 40);
        EXPECT_GE(data().bulletsLeft, 6);
        manager.SetupManager(player(), spawnData({}));
        game.allWeapons.clear();
    }
}

// Drawing the gun again abandons a reload half done: nothing has moved yet.
TEST_F(GunReloadTest, DrawingAgainAbandonsAReload) {
    arm(ReloadMode::Chambered, 5, 100);
    gun.reloadTimeOne = 1;
    pressFor(&Zerk_PlayerInput::reload, 1, 0.04);
    ASSERT_TRUE(data().reloadInProgress);
    gun.DrawWeapon(player(), &data());
    EXPECT_FALSE(data().reloadInProgress);
    EXPECT_EQ(ammo(), std::make_pair(5, 100));
}

// The HUD follows the ammunition through fire and reload.
TEST_F(GunReloadTest, TheHudShowsTheAmmunition) {
    GunHud& hud = withHud();
    arm(ReloadMode::Chambered, 30, 60);
    pressFor(3, 0.12);
    EXPECT_EQ(std::make_pair(hud.bulletsLeft, hud.bulletsLeftToReload), std::make_pair(27, 60));
    reload();
    frame();
    EXPECT_EQ(std::make_pair(hud.bulletsLeft, hud.bulletsLeftToReload), std::make_pair(31, 56));
}

} // namespace
} // namespace Zerk::Testing
