#include "WeaponTestKit.h"
#include "contracts/Zerk_Plugin.h"
#include "platform/core/Log.h"

namespace Zerk::Testing {
namespace {

using ::testing::ElementsAre;

class SetupTest : public WeaponFixture {
protected:
    void SetUp() override {
        addWeapon("rifle");
        addWeapon("pistol");
        addWeapon("knife");
    }
};

TEST_F(SetupTest, BuildsSlotsInLoadoutOrderAndDrawsTheFirstSlot) {
    manager.SetupManager(player(), spawnData({{0, 0}, {2, 2}, {0, 1}}));
    auto* d = &local();
    ASSERT_EQ(d->weaponsInUse.size(), 3u);
    EXPECT_EQ(d->weaponsInUse[0].weaponsInSlot.size(), 2u);
    EXPECT_EQ(d->weaponsInUse[0].weaponsInSlot[1].behaviour, weapons[1].get());
    EXPECT_TRUE(d->weaponsInUse[1].weaponsInSlot.empty());
    EXPECT_EQ(d->currentWeapon, (WeaponIndex{0, 0}));
    EXPECT_THAT(takeCalls(), ElementsAre("rifle draw"));
    EXPECT_TRUE(d->switchInProgress);
    EXPECT_EQ(d->switchPhase, 1);
}

// Loadouts need not fill slot 0 (Gun Game uses one slot, a loadout may skip one): the empty slot
// is never drawn as if it held a weapon, and the copy does not switch away from what it drew.
TEST_F(SetupTest, AnEmptyFirstSlotIsSkippedOnEveryCopy) {
    for (bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "remote copy" : "local player");
        const Net::ValueList data = spawnData({{1, 1}, {2, 2}});
        if (remote)
            manager.SetupManagerOthers(player(), data);
        else
            manager.SetupManager(player(), data);
        auto* d = &anyData();
        EXPECT_EQ(d->currentWeapon, (WeaponIndex{1, 0}));
        EXPECT_EQ(d->desiredWeapon, d->currentWeapon);
        EXPECT_THAT(takeCalls(), ElementsAre(remote ? "pistol drawOthers" : "pistol draw"));
        if (remote)
            frameOthers(framesFor(1.0));
        else
            frame(framesFor(1.0));
        for (const std::string& call : takeCalls())
            EXPECT_TRUE(call == "pistol update" || call == "pistol updateOthers") << call;
    }
}

TEST_F(SetupTest, WithNoEquippableSlotNothingIsDrawnOrUpdated) {
    for (WeaponManagerSlot& s : manager.slotConfiguration)
        s.enableEquipping = false;
    manager.SetupManager(player(), spawnData({{0, 0}, {1, 1}}));
    EXPECT_EQ(local().currentWeapon, (WeaponIndex{0, 0}));
    EXPECT_FALSE(local().hasWeaponInHand);
    frame(5);
    press(0);
    manager.NetworkSemiRPCReceived(player());
    EXPECT_TRUE(takeCalls().empty());
}

// The spawn data is another client's: each weapon table is checked on its own, so one bad table
// costs that weapon and nothing else.
TEST_F(SetupTest, BadSpawnWeaponTablesAreSkippedOneByOne) {
    Net::ValueList data = spawnData({{0, 0}});
    data[1] = Net::Value(int32_t{9}); // announces more tables than follow
    data.push_back(Net::Table{{"slot", int32_t{1}}, {"id", int32_t{7}}});  // no such weapon
    data.push_back(Net::Table{{"slot", int32_t{-1}}, {"id", int32_t{1}}}); // negative slot
    data.push_back(Net::Table{{"slot", int32_t{3}}, {"id", int32_t{1}}});  // no configuration
    data.push_back(Net::Table{{"slot", 1.5f}, {"id", int32_t{1}}});        // wrong type
    data.push_back(Net::Table{{"slot", int32_t{1}},
                              {"id", int32_t{1}},
                              {"attachments", Net::Value("scope")}});     // wrong type
    data.push_back(Net::Value(int32_t{4}));                               // not a table
    data.push_back(Net::Table{{"slot", int32_t{2}}, {"id", int32_t{2}}}); // fine
    rt.log().setLevel(LogLevel::Debug); // the set-up line is a debug one
    LogCapture log(rt.log());
    manager.SetupManagerOthers(player(), data);
    auto* d = &anyData();
    ASSERT_EQ(d->weaponsInUse.size(), 3u);
    EXPECT_EQ(d->weaponsInUse[0].weaponsInSlot.size(), 1u);
    EXPECT_TRUE(d->weaponsInUse[1].weaponsInSlot.empty());
    EXPECT_EQ(d->weaponsInUse[2].weaponsInSlot.size(), 1u);
    EXPECT_EQ(log.count("Skipping spawn weapon"), 6u);
    EXPECT_TRUE(log.contains("announces 9 weapons but carries 8"));
    EXPECT_TRUE(log.contains("[Weapon Manager] Setup Others Begins With 8 Weapons"));
}

class InjectingPlugin : public Zerk_Plugin {
public:
    const Zerk_WeaponBase* weapon = nullptr;
    mutable std::vector<int> reported;
    WeaponsFromPlugin WeaponsToInjectIntoWeaponManager(Zerk_PlayerBehaviourBase&) const override {
        return {{{AssetRef<Zerk_WeaponBase>(weapon), {}}}};
    }
    void ReportSlotOfInjectedWeapons(Zerk_PlayerBehaviourBase&, int slot) const override {
        reported.push_back(slot);
    }
};

// An injected slot comes after the loadout's; only the simulating client is told where it went,
// and no slot key reaches it.
TEST_F(SetupTest, InjectedWeaponsGetASlotAfterTheLoadout) {
    InjectingPlugin plugin;
    plugin.weapon = weapons[2].get();
    game.plugins = {AssetRef<Zerk_Plugin>(&plugin)};
    manager.SetupManagerOthers(player(), spawnData({{0, 0}, {1, 1}}));
    EXPECT_TRUE(plugin.reported.empty());
    manager.SetupManager(player(), spawnData({{0, 0}, {1, 1}}));
    EXPECT_EQ(plugin.reported, (std::vector<int>{2}));
    ASSERT_EQ(local().weaponsInUse.size(), 3u);
    EXPECT_TRUE(local().weaponsInUse[2].isInjectedFromPlugin);
    EXPECT_EQ(local().weaponsInUse[2].weaponsInSlot[0].behaviour, weapons[2].get());
    frame(); // slot 2's configuration has key 2
    player().input.weaponSlotUses[2] = true;
    frame();
    EXPECT_EQ(local().desiredWeapon, (WeaponIndex{0, 0}));
}

TEST_F(SetupTest, SpawnDataWithoutWeaponsGivesEmptyHands) {
    for (const Net::ValueList& data :
         {Net::ValueList{}, Net::ValueList{Net::Table{}}, Net::ValueList{Net::Table{}, "two"}}) {
        manager.SetupManagerBot(player(), data);
        EXPECT_EQ(local().weaponsInUse.size(), 1u);
        EXPECT_FALSE(local().hasWeaponInHand);
    }
}

} // namespace
} // namespace Zerk::Testing
