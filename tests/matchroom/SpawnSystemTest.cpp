/*
 * Checks where a player or bot may spawn: the distance check against other entities, the choice of
 * a point, and the sorting of a scene's points into groups. One client is enough, since everything
 * is decided locally. The game mode passed to start selects the rules: 0 is free-for-all, 1 is
 * teams, 2 accepts any point and 3 rejects each one. Blockers stand in for other players, so no
 * second client has to join.
 */
#include "MatchRoomFixture.h"
#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_PlayerSpawn.h"
#include "contracts/Zerk_SpawnSystemBase.h"
#include "platform/core/Error.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PrimitiveColliders.h"
#include "player/Zerk_PlayerBehaviour.h"

namespace Zerk::Testing {
namespace {

class SpawnSystemTest : public MatchRoomFixture {
protected:
    // Something that counts as a player entity of `team`, standing at `at`.
    void blocker(int team, glm::vec3 at, int layer = kPlayerLayer) {
        // The check finds a blocker through its collider and layer and reads the team from
        // M2Blocker. On another layer the same object goes unnoticed.
        SceneObject& o = room->runtime(0).createObject("blocker");
        o.setLayer(layer);
        o.transform().setPosition(at);
        o.addComponent<Physics::SphereCollider>().setRadius(0.4f);
        o.addComponent<M2Blocker>().myTeam = team;
    }
    const Zerk_SpawnSystemBase& check() const {
        // The check belongs to the mode being played, so a test picks it by the gameMode it gives
        // to start.
        return *main(0).currentGameModeBehaviour->spawnSystemToUse;
    }
    // The new object keeps its starting position, from which the blockers' distances along x are
    // counted.
    Transform& origin() { return room->runtime(0).createObject("point").transform(); }
    static Net::Player playerOfTeam(std::optional<Net::Value> team) {
        Net::Player p;
        // Without a value the property is left out altogether, which is a different case from a
        // property of the wrong type.
        if (team)
            p.customProperties.set(PlayerKeys::team, *team);
        return p;
    }
};

// One row of the table below. For example, a player of team 0 with a team 1 blocker on layer 1 is
// rejected at distance 9 and accepted at 11.
struct DistanceCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int gameMode; // 0 free-for-all, 1 teams
    bool forBot;
    int team; // of the spawning player or bot; -1: the player has no "team" property
    int otherTeam;
    float otherDistance;
    int otherLayer;
    bool accepted;
};

// GoogleTest finds this by the argument's type and prints the case's name on a failure; without it
// the struct would be shown as raw bytes.
void PrintTo(const DistanceCase& c, std::ostream* out) {
    *out << c.name;
}

class DistanceCheckTest : public SpawnSystemTest,
                          public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(DistanceCheckTest, AcceptsOrRejectsThePoint) {
    const DistanceCase& c = GetParam();
    start(1, {.gameMode = c.gameMode});
    blocker(c.otherTeam, glm::vec3(c.otherDistance, 0, 0), c.otherLayer);
    room->step();
    bool accepted = false;
    // A bot carries its team in a field, while a player's team is read from its network
    // properties, so the two take separate overloads.
    if (c.forBot) {
        Zerk_Bot b;
        b.team = c.team;
        accepted = check().CheckSpawnPosition(main(0), origin(), b);
    } else {
        auto team = c.team < 0 ? std::nullopt : std::optional<Net::Value>(int32_t{c.team});
        accepted = check().CheckSpawnPosition(main(0), origin(), playerOfTeam(team));
    }
    EXPECT_EQ(accepted, c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceCheckTest,
    ::testing::Values(
        DistanceCase{"TeammateOnThePointDoesNotBlockAPlayer", 1, false, 0, 0, 0, 1, true},
        DistanceCase{"EnemyWithinTheDistanceBlocks", 1, false, 0, 1, 9, 1, false},
        DistanceCase{"EnemyBeyondTheDistanceDoesNot", 1, false, 0, 1, 11, 1, true},
        DistanceCase{"AnythingBlocksInFreeForAll", 0, false, 0, 0, 5, 1, false},
        DistanceCase{"APlayerWithoutATeamHasNoTeammates", 1, false, -1, 0, 3, 1, false},
        DistanceCase{"ColliderOnAnotherLayerIsIgnored", 0, false, 0, 1, 1, 0, true},
        DistanceCase{"TeammateHalfAUnitFromABotBlocks", 1, true, 0, 0, 0.5f, 1, false},
        DistanceCase{"TeammateTwoUnitsFromABotDoesNot", 1, true, 0, 0, 2, 1, true},
        DistanceCase{"EnemyNearABotBlocks", 1, true, 1, 0, 6, 1, false},
        DistanceCase{"AnythingBlocksABotInFreeForAll", 0, true, 0, 0, 3, 1, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SpawnSystemTest, AMistypedTeamPropertyCountsAsNoTeam) {
    start(1, {.gameMode = 1});
    blocker(2, glm::vec3(3, 0, 0));
    room->step();
    EXPECT_TRUE(check().CheckSpawnPosition(main(0), origin(), playerOfTeam(Net::Value("red"))));
}

TEST_F(SpawnSystemTest, TheNullCheckAcceptsAnOccupiedPointAtOnce) {
    start(1, {.gameMode = 2});
    blocker(1, glm::vec3(0));
    room->step();
    Zerk_IngameMain& m = main(0);
    // Goes through the mode's own GetSpawn, so the choice of the point and the check run together
    // as in a match.
    Transform* point = m.currentGameModeBehaviour->GetSpawn(m, playerOfTeam(Net::Value(0)));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->object().name(), "Spawn Free");
}

TEST_F(SpawnSystemTest, TenRejectedAttemptsMeanNoSpawnThisTime) {
    start(1, {.gameMode = 3});
    joinTeam(0, 0);
    room->step(3);
    // Exactly ten: the attempts stop there, and the frames stepped since the join have not started
    // another round.
    EXPECT_EQ(room->logs(0).count("[M2RejectAll] check"), 10u);
    EXPECT_EQ(human(0, room->actor(0)), nullptr);
    EXPECT_FALSE(main(0).myPlayer);
}

TEST_F(SpawnSystemTest, TeamModesGroupThePointsByGroupAndAMissingOrEmptyGroupGivesNone) {
    start(1, {.gameMode = 1});
    Zerk_IngameMain& m = main(0);
    const Zerk_GameModeBase& mode = *m.currentGameModeBehaviour;
    // The index in internalSpawns is the group id, so group 1 is the entry that holds "Spawn
    // Blue".
    ASSERT_EQ(m.internalSpawns.size(), 2u);
    ASSERT_EQ(m.internalSpawns[1].spawns.size(), 1u);
    EXPECT_EQ(m.internalSpawns[1].spawns[0]->object().name(), "Spawn Blue");
    Transform* blue = chooseSpawnPoint(m, mode, 1, playerOfTeam(Net::Value(1)));
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->object().name(), "Spawn Blue");
    // With two groups, 2 lies just past the end and -1 before the start; both give null instead of
    // reading outside the list.
    EXPECT_EQ(chooseSpawnPoint(m, mode, 2, playerOfTeam(Net::Value(2))), nullptr);
    EXPECT_EQ(chooseSpawnPoint(m, mode, -1, playerOfTeam(Net::Value(2))), nullptr);

    // A point of group 3 leaves group 2 empty.
    SceneObject& extra = room->runtime(0).createObject("Spawn Far");
    auto& far = extra.addComponent<Zerk_PlayerSpawn>();
    far.spawnGroupID = 3;
    // A point counts only for the modes it lists, so without this line the collection below would
    // pass it over.
    far.gameModes = {AssetRef<Zerk_GameModeBase>(&mode)};
    collectSpawnsByGroup(m, mode);
    // The list grows to the highest id plus one: group 3 gives four entries, and entry 2 exists
    // but stays empty.
    ASSERT_EQ(m.internalSpawns.size(), 4u);
    EXPECT_TRUE(m.internalSpawns[2].spawns.empty());
    EXPECT_EQ(chooseSpawnPoint(m, mode, 2, playerOfTeam(Net::Value(0))), nullptr);
    EXPECT_NE(chooseSpawnPoint(m, mode, 3, playerOfTeam(Net::Value(0))), nullptr);
}

TEST_F(SpawnSystemTest, FreeForAllTakesEveryPointOfTheModeAndAModeWithoutPointsFails) {
    start(1);
    Zerk_IngameMain& m = main(0);
    // Free-for-all uses a single list at index 0, whatever group the points name.
    ASSERT_EQ(m.internalSpawns.size(), 1u);
    ASSERT_EQ(m.internalSpawns[0].spawns.size(), 1u);
    EXPECT_EQ(m.internalSpawns[0].spawns[0]->object().name(), "Spawn Free");

    // No point in the scene lists this mode, so both ways of collecting find nothing and must
    // raise an error.
    M2Mode unlisted;
    try {
        collectSpawnsFreeForAll(m, unlisted);
        // Reached only if nothing was thrown. FAIL returns from the test, so the catch below
        // handles just the collector's error.
        FAIL() << "no error raised";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "This scene has no spawns.");
    }
    EXPECT_THROW(collectSpawnsByGroup(m, unlisted), Error);
}

} // namespace
} // namespace Zerk::Testing
