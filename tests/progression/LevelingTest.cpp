#include "ProgressionRoom.h"
#include "contracts/Zerk_LevelingBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "progression/Zerk_LevelingPrefs.h"

#include <limits>

namespace Zerk::Testing {
namespace {

class Leveling : public ProgressionRoom {
protected:
    const Zerk_LevelingPrefs& leveling() const {
        return dynamic_cast<const Zerk_LevelingPrefs&>(must(game().leveling.get(), "leveling"));
    }
    const Zerk_WeaponBase& weapon(const std::string& name) const {
        for (const auto& w : game().allWeapons)
            if (w->weaponName == name)
                return *w;
        throw std::runtime_error("no weapon " + name);
    }
    Zerk_IngameMain& match(int client) {
        return *room->runtime(client).findObjectOfType<Zerk_IngameMain>();
    }
    // What the level-up message shows, or "hidden".
    std::string message(int client) {
        return room->ui(client).isShown("LevelUpMessage/Message")
                   ? room->ui(client).text("LevelUpMessage/Message/Text")
                   : "hidden";
    }
};

// The game's table: 19 thresholds from 500 to 20000. Reaching a threshold counts, also when the
// experience is read back from the store; progress is the share of the next threshold.
TEST_F(Leveling, StoredExperienceGivesTheLevelAndProgressOfTheTable) {
    open(1, {"Ann"});
    Runtime& rt = room->runtime(0);
    const std::vector<int> table = leveling().xpNeeded(rt);
    ASSERT_EQ(table.size(), 19u);
    EXPECT_EQ(table.front(), 500);
    EXPECT_EQ(table[9], 10250);
    EXPECT_EQ(table.back(), 20000);

    struct Row {
        int xp;
        int level;
        float progress;
    };
    const Row rows[] = {{0, 1, 0},
                        {250, 1, 0.5f},
                        {499, 1, 0.998f},
                        {500, 2, 500 / 1583.f},
                        {501, 2, 501 / 1583.f},
                        {19999, 19, 19999 / 20000.f},
                        {20000, 20, 1},
                        {900000, 20, 1}};
    for (const Row& row : rows) {
        // One player per row: players sharing a device keep their own experience by name.
        const std::string name = "player" + std::to_string(row.xp);
        prefs(0).setInt(name + "_xp", row.xp);
        Zerk_GameSettings::of(rt).userName = name;
        EXPECT_EQ(leveling().GetLevel(rt), row.level) << row.xp << " XP";
        EXPECT_NEAR(leveling().GetPercentageToNextLevel(rt), row.progress, 1e-3) << row.xp;
    }
    Zerk_GameSettings::of(rt).userName = "player250";
    EXPECT_EQ(leveling().GetXp(rt), 250);
}

// What a damaged store or a bad table gives: level 1 with one line, never a crash.
TEST_F(Leveling, DamagedStoredValuesAndShortTablesLeaveLevelOne) {
    open(1, {"neg"});
    Runtime& rt = room->runtime(0);
    prefs(0).setInt("neg_xp", -40);
    prefs(0).setString("text_xp", "lots");
    EXPECT_EQ(leveling().GetLevel(rt), 1);
    EXPECT_EQ(leveling().GetXp(rt), 0);
    EXPECT_NE(logged(0).find("The stored experience of neg is -40; it counts as 0."),
              std::string::npos);
    Zerk_GameSettings::of(rt).userName = "text";
    EXPECT_EQ(leveling().GetXp(rt), 0);

    Zerk_LevelingPrefs shortTable;
    shortTable.maxLevel = 2;
    EXPECT_EQ(shortTable.levelFor(rt, 100000), 1);
    EXPECT_EQ(shortTable.GetPercentageToNextLevel(rt), 0.0f);
    shortTable.levelFor(rt, 5);
    const std::string log = logged(0);
    const auto first = log.find("maxLevel is 2; it must be at least 3");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("maxLevel is 2", first + 1), std::string::npos) << "logged once";
}

// Five kills this client saw counted reach level 2: the message says so and names the weapon
// it unlocks, the experience is stored after each kill, and a new program on the same file has
// the level and the weapon.
TEST_F(Leveling, KillsRaiseTheLevelShowTheMessageUnlockAWeaponAndSurviveARestart) {
    open(2, {"Ann", "Bob"});
    playTeamDeathmatch();
    Runtime& ann = room->runtime(0);
    const Zerk_WeaponBase& burst = weapon("Burst Rifle"); // of this room's content
    EXPECT_FALSE(burst.IsWeaponUnlocked(game(), ann));
    for (int k = 1; k <= 4; ++k) {
        kill(0, 1);
        EXPECT_EQ(prefs(0).getInt("Ann_xp", -1), 100 * k) << "stored after every kill";
    }
    EXPECT_EQ(leveling().GetLevel(ann), 1);
    EXPECT_EQ(message(0), "hidden");

    kill(0, 1);
    EXPECT_EQ(leveling().GetLevel(ann), 2);
    stepSeconds(0.5); // the message fades in
    EXPECT_EQ(message(0), "Level up!");
    EXPECT_TRUE(burst.IsWeaponUnlocked(game(), ann));
    EXPECT_FALSE(weapon("Pump Shotgun").IsWeaponUnlocked(game(), ann));
    stepSeconds(3);
    EXPECT_EQ(message(0), "New item unlocked: Burst Rifle");
    stepSeconds(3);
    EXPECT_EQ(message(0), "hidden");
    EXPECT_EQ(prefs(0).getInt("Ann_xp", -1), 500);
    EXPECT_EQ(prefs(1).getInt("Bob_xp", -1), -1) << "the victim earns nothing";
    EXPECT_EQ(message(1), "hidden");

    room.reset();
    open(1, {"Ann"});
    EXPECT_EQ(leveling().GetLevel(room->runtime(0)), 2);
    EXPECT_TRUE(weapon("Burst Rifle").IsWeaponUnlocked(game(), room->runtime(0)));
}

// A level with nothing to unlock shows "Level up!" alone; a level-up while a message is on
// screen is not shown, then or later. Awards that are not positive change nothing, and a sum past
// the int range stops at its end.
TEST_F(Leveling, MessagesDoNotQueueAndAwardsAreBounded) {
    open(2, {"Ann", "Bob"});
    playTeamDeathmatch();
    Runtime& ann = room->runtime(0);
    leveling().AddXp(match(0), 1600);
    EXPECT_EQ(leveling().GetLevel(ann), 3);
    stepSeconds(1);
    EXPECT_EQ(message(0), "Level up!");
    leveling().AddXp(match(0), 1100); // level 4 unlocks the shotgun, but the message is busy
    EXPECT_EQ(leveling().GetLevel(ann), 4);
    stepSeconds(2.1);
    EXPECT_EQ(message(0), "hidden");
    stepSeconds(4);
    EXPECT_EQ(message(0), "hidden");

    leveling().AddXp(match(0), 0);
    leveling().AddXp(match(0), -500);
    EXPECT_EQ(leveling().GetXp(ann), 2700);
    leveling().AddXp(match(0), std::numeric_limits<int>::max());
    EXPECT_EQ(leveling().GetXp(ann), std::numeric_limits<int>::max());
    EXPECT_EQ(leveling().GetLevel(ann), 20);
    EXPECT_EQ(prefs(0).getInt("Ann_xp"), std::numeric_limits<int>::max());
}

// The menu's player panel shows the stored level, its badge and the progress towards the next.
TEST_F(Leveling, TheMenuPanelShowsTheStoredLevel) {
    open(1, {"Ann"});
    prefs(0).setInt("Ann_xp", 600);
    room->loadScene(0, "MainMenu");
    room->step(2);
    room->ui(0).widget<InputField>("loginName").setText("Ann");
    ASSERT_TRUE(room->press(0, "loginButton"));
    room->step(2);
    EXPECT_EQ(room->ui(0).text("PlayerState/Level"), "Level 2");
    EXPECT_EQ(room->ui(0).text("PlayerState/Percent"), "38%"); // 600 of the 1583 that reach level 3
    EXPECT_EQ(room->ui(0).widget<Image>("PlayerState/Rank").sprite, "rank_2");
    EXPECT_TRUE(room->ui(0).isShown("PlayerState/Rank"));
}

} // namespace
} // namespace Zerk::Testing
