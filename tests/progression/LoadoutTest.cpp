#include "ProgressionRoom.h"
#include "match/SpawnData.h"
#include "platform/prefs/PrefsExtended.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "progression/Zerk_LoadoutDefault.h"

namespace Zerk::Testing {
namespace {

constexpr int kRifle = 1, kBurst = 2, kMarksman = 5, kPistol = 0, kSmoke = 10;
// 11 weapons and one player model for each team.
constexpr int kControl = 13;

class Loadouts : public ProgressionRoom {
protected:
    Zerk_LoadoutDefault& menu(int client) {
        return must(room->runtime(client).findObjectOfType<Zerk_LoadoutDefault>(),
                    "the loadout menu");
    }
    Dropdown& weaponList(int client, int slot) {
        return must(must(menu(client).weaponCategories.at(static_cast<size_t>(slot)).get(),
                         "the weapon category")
                        .weaponsInDropdown.get(),
                    "the category's weapon list");
    }
    void logIn(int client, const std::string& name) {
        room->loadScene(client, "MainMenu");
        room->step(2);
        room->ui(client).widget<InputField>("loginName").setText(name);
        ASSERT_TRUE(room->press(client, "loginButton"));
        room->step(2);
    }
    size_t count(int client, const std::string& text) const {
        size_t n = 0;
        for (const LogEntry& e : room->logs(client).entries())
            n += e.text.find(text) != std::string::npos;
        return n;
    }
};

// In the menu scene the player picks a weapon; a locked one is refused. Closing stores the
// loadouts; the program started again spawns the player with them, as every client sees.
TEST_F(Loadouts, AChoiceInTheMenuIsStoredAndIsWhatThePlayerSpawnsWithOnEveryClient) {
    open(1, {"Ann"});
    logIn(0, "Ann");
    ASSERT_TRUE(room->press(0, "navigationBar/navLoadout"));
    EXPECT_TRUE(room->ui(0).isActive("loadoutRoot"));
    Dropdown& primary = weaponList(0, 0);
    EXPECT_EQ(primary.optionText(0), "Assault Rifle");
    EXPECT_EQ(primary.optionText(1), "<color=#800000ff>Burst Rifle [2]</color>");
    primary.setValue(1); // locked
    EXPECT_EQ(primary.value(), 0) << "back to the slot's weapon";
    EXPECT_EQ(menu(0).GetCurrentLoadout().loadoutWeapons[0].weaponID, kRifle);
    primary.setValue(4);
    ASSERT_TRUE(room->press(0, "loadoutRoot/Class2"));
    EXPECT_EQ(room->ui(0).text("loadoutRoot/Class"), "Class 2");
    EXPECT_EQ(primary.value(), 0) << "class 2 keeps the default";
    ASSERT_TRUE(room->press(0, "loadoutRoot/Class1"));
    EXPECT_EQ(primary.value(), 4);
    ASSERT_TRUE(room->press(0, "loadoutRoot/Close"));
    EXPECT_FALSE(room->ui(0).isActive("loadoutRoot"));
    EXPECT_EQ(count(0, "[Loadout] Saved!"), 1u);
    EXPECT_EQ(prefs(0).getInt("loadout_0_weapon_0", -1), kMarksman);
    EXPECT_EQ(prefs(0).getInt("control", -1), kControl);

    room.reset();
    open(2, {"Ann", "Bob"});
    playTeamDeathmatch();
    for (int client = 0; client < 2; ++client) {
        const Zerk_PlayerBehaviour* ann = entityOf(*room, client, 0);
        ASSERT_NE(ann, nullptr) << "client " << client;
        std::string error;
        const auto data = readSpawnData(ann->view()->info().data, game(), error);
        ASSERT_TRUE(data) << error;
        ASSERT_FALSE(data->weapons.empty());
        EXPECT_EQ(data->weapons[0].weaponID, kMarksman) << "client " << client;
        EXPECT_EQ(data->weapons[1].weaponID, kPistol);
    }
    EXPECT_EQ(count(0, "[Loadout] Loaded!"), 1u);
    expectNoClientErrors(*room);
}

// What a damaged or outdated store holds gives the defaults, one line for each bad value,
// without a crash; the menu still opens and saves.
TEST_F(Loadouts, StoredValuesThatAreLockedUnknownOrDamagedGiveTheDefaults) {
    open(1, {"Ann"});
    PrefStore& store = prefs(0);
    store.setInt("control", kControl);
    store.setInt("loadout_0_amountOfWeapons", 40);             // more slots than categories
    store.setInt("loadout_0_weapon_0", kBurst);                // locked at level 1
    store.setInt("loadout_1_weapon_0", 999);                   // no such weapon
    store.setInt("loadout_2_weapon_0", kPistol);               // a secondary in the primary slot
    store.setString("loadout_3_weapon_1", "pistol");           // another kind of value
    store.setInt("loadout_4_weapon_4", kSmoke);                // fine: kept
    store.setInt("loadout_4_playerModelTeamOne", 7);           // no such model
    store.setString("loadout_4_weapon_4_attachments", "AQAA"); // a truncated int array
    playTeamDeathmatch();
    Zerk_LoadoutDefault& m = menu(0);
    for (int i = 0; i < Zerk_LoadoutDefault::kLoadouts; ++i) {
        m.ChangeClass(i);
        const Loadout l = m.GetCurrentLoadout();
        ASSERT_EQ(l.loadoutWeapons.size(), 5u) << "class " << i;
        EXPECT_EQ(l.loadoutWeapons[0].weaponID, kRifle) << "class " << i;
        EXPECT_EQ(l.loadoutWeapons[1].weaponID, kPistol) << "class " << i;
        EXPECT_EQ(l.teamOnePlayerModelID, 0) << "class " << i;
    }
    EXPECT_EQ(m.allLoadouts[4].loadoutWeapons[4].weaponID, kSmoke);
    EXPECT_TRUE(m.allLoadouts[4].loadoutWeapons[4].attachments.empty());
    EXPECT_EQ(count(0, "loadout_0_weapon_0: Burst Rifle is locked until level 2"), 1u);
    EXPECT_EQ(count(0, "loadout_1_weapon_0 does not name a Primary weapon"), 1u);
    EXPECT_EQ(count(0, "loadout_2_weapon_0 does not name a Primary weapon"), 1u);
    EXPECT_EQ(count(0, "loadout_3_weapon_1 does not name a Secondary weapon"), 1u);
    EXPECT_EQ(count(0, "loadout_4_playerModelTeamOne holds 7"), 1u);
    EXPECT_EQ(count(0, "loadout_4_weapon_4_attachments"), 1u);

    m.Open();
    m.Close();
    EXPECT_EQ(count(0, "[Loadout] Saved!"), 1u);
    EXPECT_EQ(prefs(0).getInt("loadout_0_amountOfWeapons"), 5);
    EXPECT_EQ(prefs(0).getInt("loadout_3_weapon_1", -1), kPistol);

    // Loadouts stored for another set of weapons and models are all left aside.
    store.setInt("control", kControl + 1);
    store.setInt("loadout_0_weapon_0", kMarksman);
    room.reset();
    open(1, {"Ann"});
    playTeamDeathmatch();
    EXPECT_EQ(menu(0).GetCurrentLoadout().loadoutWeapons[0].weaponID, kRifle);
    EXPECT_EQ(count(0, "The stored loadouts were made for other weapons or models"), 1u);
}

// A weapon stored while unlocked stays; the pause menu's Loadout button opens the menu in a match,
// over the pause menu, which is there again when it closes.
TEST_F(Loadouts, TheStoredUnlockedWeaponStaysAndThePauseMenuOpensTheMenu) {
    open(1, {"Ann"});
    prefs(0).setInt("Ann_xp", 500);
    prefs(0).setInt("control", kControl);
    prefs(0).setInt("loadout_0_weapon_0", kBurst);
    playTeamDeathmatch();
    EXPECT_EQ(menu(0).GetCurrentLoadout().loadoutWeapons[0].weaponID, kBurst);
    room->runtime(0).findObjectOfType<Zerk_IngameMain>()->SetPauseMenuState(true, false);
    room->step();
    ASSERT_TRUE(room->ui(0).isActive("pm_loadout"));
    ASSERT_TRUE(room->press(0, "pm_loadout"));
    room->step();
    EXPECT_TRUE(room->ui(0).isActive("loadoutRoot"));
    EXPECT_EQ(weaponList(0, 0).value(), 1);
    ASSERT_TRUE(room->press(0, "loadoutRoot/Close"));
    EXPECT_FALSE(room->ui(0).isActive("loadoutRoot"));
    EXPECT_TRUE(room->ui(0).isActive("pm_main"));
}

} // namespace
} // namespace Zerk::Testing
