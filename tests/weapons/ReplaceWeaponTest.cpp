/*
 * Calls NetworkReplaceWeapon on owned and remote players and checks which weapon ends up in which
 * slot. On a player that is set up the call takes effect or is dropped at once; before set-up it
 * waits in a routine, which the tests follow through routines(). takeCalls() empties the record of
 * weapon calls, so each check sees only what happened since the last one.
 */
#include "WeaponTestKit.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/Must.h"

namespace Zerk::Testing {
namespace {

using ::testing::ElementsAre;

class ReplaceTest : public WeaponFixture {
protected:
    void SetUp() override {
        addWeapon("rifle");
        addWeapon("pistol");
        addWeapon("sniper");
    }
    size_t routines() { return rt.routines().runningCount(); }
};

TEST_F(ReplaceTest, TheOwnerReplacesTheWeaponInHandAndHandsItTheAmmunition) {
    manager.SetupManager(player(), spawnData({{0, 0}, {1, 1}}));
    // Stands for an object the old weapon had created. The Ref kept below turns false once the
    // replacement has destroyed it.
    SceneObject& viewModel = rt.createObject("rifle view model");
    must(TestWeapon::data(hand().runtimeData.get()), "the weapon's data")
        .instantiatedObjects.emplace_back(viewModel);
    const Ref<SceneObject> old(viewModel);
    takeCalls();

    // Weapon 2 goes into slot 0, index 0, with 3 rounds loaded, 12 in reserve and attachments 1
    // and 0.
    manager.NetworkReplaceWeapon(player(), {0, 0}, 2, 3, 12, {1, 0});
    const WeaponReference& w = *local().weaponAt({0, 0});
    EXPECT_EQ(w.behaviour, weapons[2].get());
    EXPECT_EQ(w.attachments, (std::vector<int>{1, 0}));
    auto* data = TestWeapon::data(w.runtimeData.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bulletsLeft, 3);
    EXPECT_EQ(data->bulletsLeftToReload, 12);
    EXPECT_THAT(takeCalls(), ElementsAre("sniper draw"));
    rt.step(kFrame);
    EXPECT_FALSE(old);

    // Another slot: replaced without a draw.
    manager.NetworkReplaceWeapon(player(), {1, 0}, 0, 1, 1, {});
    EXPECT_EQ(local().weaponAt({1, 0})->behaviour, weapons[0].get());
    EXPECT_TRUE(takeCalls().empty());
}

// What a hostile or stale call may carry: none of it changes a weapon, and each is logged.
TEST_F(ReplaceTest, CallsNamingWhatDoesNotExistChangeNothing) {
    manager.SetupManager(player(), spawnData({{0, 0}, {1, 1}}));
    takeCalls();
    struct Case {
        const char* what;
        Net::IntArray slot;
        int weapon;
        Net::IntArray attachments;
    };
    // Three weapons exist, so 3 is the first id out of range; slots 0 and 1 hold one weapon each,
    // so index 1 is the first past the slot.
    const Case cases[] = {
        {"weapon id past the database", {0, 0}, 3, {}},
        {"negative weapon id", {0, 0}, -1, {}},
        {"slot past the slots", {5, 0}, 1, {}},
        {"index past the slot", {0, 1}, 1, {}},
        {"negative slot", {-1, 0}, 1, {}},
        {"slot of one element", {0}, 1, {}},
        {"negative attachment", {0, 0}, 1, {-2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log(rt.log());
        manager.NetworkReplaceWeapon(player(), c.slot, c.weapon, 1, 1, c.attachments);
        EXPECT_EQ(local().weaponAt({0, 0})->behaviour, weapons[0].get());
        EXPECT_EQ(local().weaponAt({1, 0})->behaviour, weapons[1].get());
        EXPECT_EQ(log.count("Dropping \"ReplaceWeapon\""), 1u);
    }
    EXPECT_TRUE(takeCalls().empty());
    // A bad call on a player that is set up is dropped outright, not kept waiting for a slot that
    // might come.
    EXPECT_EQ(routines(), 0u);
}

// A late joiner gets the buffered call before its copy of the player has set up: it waits, then
// applies it to the copy (no ammunition is kept there).
TEST_F(ReplaceTest, ARemoteCopyAppliesABufferedCallOnceSetUp) {
    manager.NetworkReplaceWeapon(player(), {1, 0}, 2, 3, 12, {});
    rt.step(kFrame);
    rt.step(kFrame);
    // Two steps have passed and the call is still pending, so waiting does not run out after a
    // frame.
    EXPECT_EQ(routines(), 1u);
    manager.SetupManagerOthers(player(), spawnData({{0, 0}, {1, 1}}));
    takeCalls();
    rt.step(kFrame);
    EXPECT_EQ(routines(), 0u);
    const WeaponReference& w = must(anyData().weaponAt({1, 0}), "the weapon at (1, 0)");
    EXPECT_EQ(w.behaviour, weapons[2].get());
    // The others flag shows that the new weapon was set up as a remote one, not as one simulated
    // here.
    EXPECT_TRUE(must(TestWeapon::data(w.runtimeData.get()), "its data").others);
    EXPECT_TRUE(takeCalls().empty()); // not the weapon in hand
}

TEST_F(ReplaceTest, TheWaitEndsWhenThePlayerDiesOrTheSlotNeverComes) {
    manager.NetworkReplaceWeapon(player(), {0, 0}, 2, 3, 12, {});
    rt.step(kFrame);
    EXPECT_EQ(routines(), 1u);
    // The routine must notice that its player is gone, or it would wait forever for a set-up that
    // cannot come.
    rt.destroy(player().object());
    rt.step(kFrame);
    rt.step(kFrame);
    EXPECT_EQ(routines(), 0u);

    // The old entity is destroyed, so pb is cleared to make player() supply a fresh one for the
    // second half.
    pb = nullptr;
    manager.NetworkReplaceWeapon(player(), {4, 0}, 2, 3, 12, {});
    // The set-up brings only slot 0. The wait then ends with a log line for slot 4 and leaves slot
    // 0 as it was.
    manager.SetupManagerOthers(player(), spawnData({{0, 0}}));
    LogCapture log(rt.log());
    rt.step(kFrame);
    EXPECT_EQ(routines(), 0u);
    EXPECT_TRUE(log.contains("no weapon at (4, 0)"));
    EXPECT_EQ(anyData().weaponAt({0, 0})->behaviour, weapons[0].get());
}

} // namespace
} // namespace Zerk::Testing
