/*
 * Drives the weapon manager frame by frame and checks slot switching, locked and forced selection,
 * and quick use against the calls the test weapons record and the manager's own state. SwitchTest
 * carries a rifle and a shotgun in slot 0 and a pistol in slot 1; QuickUseTest replaces that
 * loadout with a rifle and a grenade. Both let the first draw finish and empty the call list in
 * SetUp, so a test sees only what it causes. Taking the calls clears them, so the order of
 * takeCalls and until matters.
 */
#include "WeaponTestKit.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Zerk::Testing {
namespace {

using ::testing::ElementsAre;

class SwitchTest : public WeaponFixture {
protected:
    void SetUp() override {
        addWeapon("rifle", 0.5f, 0.4f);
        addWeapon("pistol", 0.3f, 0.2f);
        addWeapon("shotgun", 0.5f, 0.4f);
        // Weapon ids follow the order of addWeapon, so slot 0 holds the rifle at {0, 0} and the
        // shotgun at {0, 1}, and slot 1 the pistol at {1, 0}.
        manager.SetupManager(player(), spawnData({{0, 0}, {0, 2}, {1, 1}}));
        // 0.5 s at 0.02 s a frame is 25 frames; the extra one gets past the end of the rifle's
        // draw.
        frame(framesFor(0.5) + 1); // the first draw
        takeCalls();
    }

    // Runs frames until `call` happens; returns the game time it happened at.
    double until(const std::string& call, int limit = 200) {
        // Each frame's calls are taken whole, so everything recorded up to and including the frame
        // of the match is gone afterwards. The default limit is 200 frames, 4 s of game time.
        for (int i = 0; i < limit; ++i) {
            frame();
            std::vector<std::string> c = takeCalls();
            if (std::find(c.begin(), c.end(), call) != c.end())
                return rt.time().now();
        }
        ADD_FAILURE() << call << " never happened";
        return 0;
    }
};

// Put away for the weapon in hand's putawayTime, then draw for the new weapon's drawTime; no
// weapon updates in between.
TEST_F(SwitchTest, ASlotKeyPutsAwayThenDrawsByTheAuthoredTimes) {
    press(1);
    const double start = rt.time().now();
    EXPECT_THAT(takeCalls(), ElementsAre("rifle update", "rifle putaway"));
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{1, 0}));
    const double drawn = until("pistol draw");
    EXPECT_NEAR(drawn - start, 0.4, kFrame + 1e-9);
    EXPECT_EQ(local().currentWeapon, (WeaponIndex{1, 0}));
    const double ready = until("pistol update");
    EXPECT_NEAR(ready - drawn, 0.3, 2 * kFrame + 1e-9);
}

TEST_F(SwitchTest, TheDesiredSlotsKeyCyclesThroughItsWeapons) {
    press(0);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 1}));
    // Waits out the whole switch, so the second press starts from the shotgun and has to wrap to
    // {0, 0}.
    until("shotgun update");
    press(0);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 0})); // wraps
}

TEST_F(SwitchTest, AWeaponThatCannotBeSelectedBlocksThePress) {
    weapons[2]->selectable = false;
    press(0);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 0}));
    EXPECT_FALSE(local().switchInProgress);
}

TEST_F(SwitchTest, KeysAreIgnoredWithoutControlOrCursorAndWhileLocked) {
    player().canControlPlayer = false;
    press(1);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 0}));
    player().canControlPlayer = true;
    ZerkScreen::of(rt).lockCursor = false;
    press(1);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 0}));
    ZerkScreen::of(rt).lockCursor = true;
    manager.PluginSelectWeapon(player(), 0, 1, true);
    press(1);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 1}));
}

// Keys beyond the input record, and slots without configuration, never select anything.
TEST_F(SwitchTest, MissingKeysAndConfigurationsAreIgnored) {
    manager.slotConfiguration[1].equippingInputID = 40;
    press(1);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 0}));
    manager.slotConfiguration.resize(1); // slot 1 has no configuration now
    manager.slotConfiguration[0].equippingInputID = 0;
    press(1);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 0}));
}

TEST_F(SwitchTest, PluginSelectionOfAMissingWeaponIsRefused) {
    LogCapture log(rt.log());
    // Slot 1 holds one weapon, so index 3 is out of range; the lock asked for with true is not
    // taken either.
    manager.PluginSelectWeapon(player(), 1, 3, true);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 0}));
    EXPECT_FALSE(local().isDesiredWeaponLocked);
    EXPECT_TRUE(log.contains("no weapon 3 in slot 1"));
}

TEST_F(SwitchTest, ForceUnselectPicksTheHighestSlotsFirstSelectableWeapon) {
    // That leaves the shotgun at {0, 1} and the pistol at {1, 0}; the higher slot wins.
    weapons[0]->selectable = false;
    manager.ForceUnselectCurrentWeapon(player());
    EXPECT_EQ(local().currentWeapon, (WeaponIndex{1, 0}));
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{1, 0}));
    frame();
    EXPECT_THAT(takeCalls(), ElementsAre("pistol hide", "pistol draw"));

    for (auto& w : weapons)
        w->selectable = false;
    LogCapture log(rt.log());
    manager.ForceUnselectCurrentWeapon(player());
    EXPECT_EQ(local().currentWeapon, (WeaponIndex{1, 0}));
    EXPECT_TRUE(log.contains("Could not find next weapon! This is not allowed!"));
}

class QuickUseTest : public SwitchTest {
protected:
    void SetUp() override {
        // SwitchTest's SetUp is not called, as it would add its own weapons and spend the first
        // draw on them.
        addWeapon("rifle", 0.5f, 0.4f);
        TestWeapon& grenade = addWeapon("grenade", 0.3f, 0.2f);
        grenade.quickUse = true;
        manager.slotConfiguration = {slotWithKey(0), slotWithKey(1)};
        manager.slotConfiguration[1].enableQuickUse = true;
        manager.slotConfiguration[1].quickUseInputID = 3;
        manager.SetupManager(player(), spawnData({{0, 0}, {1, 1}}));
        frame(framesFor(0.5) + 1);
        takeCalls();
    }
};

// Put the gun away, begin, hold while the key is down, end, draw the gun again; the gun stays the
// weapon in hand throughout and slot keys do nothing meanwhile.
TEST_F(QuickUseTest, RunsItsPhasesAndReturnsToTheWeaponInHand) {
    // Set directly because press() would release the key after one frame, and the hold phase needs
    // it down.
    player().input.weaponSlotUses[3] = true;
    frame();
    EXPECT_TRUE(local().quickUseInProgress);
    EXPECT_EQ(local().desiredQuickUse, (WeaponIndex{1, 0}));
    EXPECT_THAT(takeCalls(), ElementsAre("rifle putaway"));
    const double putAway = rt.time().now();
    const double begin = until("grenade beginQuickUse");
    EXPECT_NEAR(begin - putAway, 0.4, kFrame + 1e-9);
    // 1 s is well past the 0.2 s that BeginQuickUse returns, so it is the held key that keeps the
    // end back.
    frame(framesFor(1.0)); // held: no end yet
    EXPECT_TRUE(takeCalls().empty());
    press(1);
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 0}));
    player().input.weaponSlotUses[3] = false;
    until("grenade endQuickUse");
    EXPECT_TRUE(local().quickUseSyncButtonWaitOver);
    until("rifle draw");
    until("rifle update");
    EXPECT_FALSE(local().quickUseInProgress);
    EXPECT_EQ(local().desiredQuickUse, kNoWeapon);
    EXPECT_EQ(local().currentWeapon, (WeaponIndex{0, 0}));
}

TEST_F(QuickUseTest, AQuickUseThatSkipsThePutawayBeginsAtOnce) {
    weapons[1]->skipsPutaway = true;
    player().input.weaponSlotUses[3] = true;
    // Three frames are 0.06 s, far less than the rifle's 0.4 s putaway, so a begin within them
    // cannot have waited for it.
    frame(3);
    EXPECT_THAT(takeCalls(), ElementsAre("rifle hide", "grenade beginQuickUse"));
}

} // namespace
} // namespace Zerk::Testing
