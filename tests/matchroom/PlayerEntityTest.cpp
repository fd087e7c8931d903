/*
 * Runs a match on several clients in one process and checks what each client's copy of a player or
 * bot entity does. A test calls a method or sends a raw network call on one client's copy, steps
 * the room so that messages can travel, then compares the clients' logs, entity fields and
 * recorded module calls. human(c, a(n)) is the copy on client c of the player that client n owns,
 * so the first index says who acts and the second who is acted on. The last fixture repeats the
 * set-up over a slow link, to test timing.
 */
#include "MatchRoomFixture.h"
#include "contracts/Zerk_GameSettings.h"
#include "match/NetworkObjects.h"
#include "match/SpawnData.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "support/Must.h"

namespace Zerk::Testing {
namespace {

// Some expected log lines spell this id out as 7, so the number and those strings have to change
// together.
constexpr int kBot = 7;

// Three clients on the arena in the mode without spawn checks: clients 1 and 2 play, the master
// (client 0) runs bot 7.
class PlayerEntityTest : public MatchRoomFixture {
protected:
    void SetUp() override { startPlayersAndBot(3, kBot); }
    // Turns a client index of the test into the actor number that the room, the entities and the
    // log lines use.
    int a(int client) const { return room->actor(client); }
    size_t logged(int client, const std::string& text) const {
        return room->logs(client).count(text);
    }
    // Sends a call from the client that holds this copy of the entity.
    void call(Zerk_PlayerBehaviour* target, const std::string& name, Net::ValueList args,
              Net::RpcTarget to = Net::RpcTarget::All) {
        // A fatal assertion leaves only the function it stands in: a missing copy is reported and
        // not dereferenced, but the calling test goes on.
        ASSERT_NE(target, nullptr);
        // Naming the call by a string goes round the entity's own methods, which lets a test send
        // forged, unlisted or wrongly typed calls.
        target->view()->rpc(name, to, std::move(args));
    }
    // Order and exact value types matter: a listed name whose arguments have other types is
    // dropped as "no such call", hence the explicit int32_t and 2.0f. For example, damageArgs(50,
    // true, 7) claims 50 damage dealt by bot 7.
    static Net::ValueList damageArgs(float dmg, bool botShot, int shooter) {
        return {dmg,
                botShot,
                int32_t{shooter},
                int32_t{1},
                Net::Vec3{1, 2, 3},
                Net::Vec3{0, 0, 1},
                2.0f,
                Net::Vec3{0, 1, 0},
                int32_t{0}};
    }
};

TEST_F(PlayerEntityTest, AHitOnAHumanGoesToItsOwnerAndAHitOnABotToTheMaster) {
    // Client 2 hits its own copies of both targets. The numbers differ per hit (40 with weapon 1,
    // 30 with weapon 0), so each log line can be traced to one call.
    human(2, a(1))->LocalDamage(40, 1, glm::vec3(1, 2, 3), glm::vec3(0, 0, 1), 2, glm::vec3(0), 3,
                                false, a(2));
    bot(2, kBot)->LocalDamage(30, 0, glm::vec3(0), glm::vec3(0, 0, 1), 1, glm::vec3(0), 0, false,
                              a(2));
    room->step(5);
    const std::string onHuman = "[M2Vitals] " + std::to_string(a(1)) + " damage 40 from player " +
                                std::to_string(a(2)) + " with weapon 1";
    const std::string onBot =
        "[M2Vitals] 7 damage 30 from player " + std::to_string(a(2)) + " with weapon 0";
    EXPECT_EQ(logged(1, onHuman), 1u);
    EXPECT_EQ(logged(0, onBot), 1u);
    for (int c : {0, 2})
        EXPECT_EQ(logged(c, onHuman), 0u);
    for (int c : {1, 2})
        EXPECT_EQ(logged(c, onBot), 0u);
    // The position passed with the hit, 1 2 3, comes out on the hud of the player who was hit. The
    // bot's hit must not show on the hud of the master that runs it.
    EXPECT_EQ(logged(1, "[M2Hud] shot from 1 2 3"), 1u);
    EXPECT_EQ(logged(0, "[M2Hud] shot from"), 0u);
    // The death record follows the weapon (pistol: category 5) and reaches every copy.
    EXPECT_EQ(human(1, a(1))->deathSoundCategory, 5);
    EXPECT_EQ(human(1, a(1))->ragdollId, 3);
    // The owner's copy has the record by now; client 0 is checked after five more frames, in which
    // it can arrive there.
    room->step(5);
    EXPECT_EQ(human(0, a(1))->ragdollId, 3);
    EXPECT_EQ(human(0, a(1))->deathSoundCategory, 5);
    expectNoErrors();
}

TEST_F(PlayerEntityTest, AKillRaisesTheDeathEventAndRemovesTheEntityEverywhere) {
    human(2, a(1))->LocalDamage(100, 0, glm::vec3(0), glm::vec3(0, 0, 1), 1, glm::vec3(0), 0, false,
                                a(2));
    room->step(5);
    // The line gives the killer's bot flag and actor, then the victim's bot flag and actor. Both
    // flags are false here because two humans are involved.
    const std::string kill =
        "[M2Mode] kill false " + std::to_string(a(2)) + " false " + std::to_string(a(1));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(logged(c, kill + " cause 0"), 1u) << c;
        EXPECT_EQ(human(c, a(1)), nullptr) << c;
    }
    EXPECT_EQ(logged(1, "[M2Weapons] PlayerDead"), 1u);
}

TEST_F(PlayerEntityTest, SuicideAndFallDeathsNameTheVictimAsItsOwnKiller) {
    // Each client acts on its own player, so one round of steps covers both causes: client 1 ends
    // itself and client 2 dies of a fall.
    human(1, a(1))->Suicide();
    human(2, a(2))->ApplyFallDamage(30);
    room->step(5);
    for (int c : {1, 2}) {
        const std::string self = std::to_string(a(c));
        const std::string kill = "[M2Mode] kill false " + self + " false " + self;
        // Only the cause tells the two deaths apart: -3 for the suicide and -2 for the fall, both
        // below the weapon numbers that start at 0.
        EXPECT_EQ(logged(0, kill + (c == 1 ? " cause -3" : " cause -2")), 1u);
    }
}

TEST_F(PlayerEntityTest, DamageInTheNameOfAnotherShooterIsDropped) {
    // Client 2 claims client 0 shot client 1, then that a bot did.
    call(human(2, a(1)), "ApplyDamageNetwork", damageArgs(50, false, a(0)));
    // Bot 7 is run by client 0, so client 2 may not name it as the shooter either. This makes the
    // second of the two drops counted below.
    call(human(2, a(1)), "ApplyDamageNetwork", damageArgs(50, true, kBot), Net::RpcTarget::All);
    room->step(5);
    EXPECT_EQ(logged(1, "[M2Vitals]"), 0u);
    EXPECT_EQ(logged(1, "Dropped \"ApplyDamageNetwork\" from player " + std::to_string(a(2))), 2u);
    // The master may speak for its bots.
    call(human(0, a(1)), "ApplyDamageNetwork", damageArgs(20, true, kBot), Net::RpcTarget::All);
    room->step(5);
    EXPECT_EQ(logged(1, "[M2Vitals] " + std::to_string(a(1)) + " damage 20 from bot 7"), 1u);
}

TEST_F(PlayerEntityTest, WeaponCallsAreTakenOnlyFromTheEntitysOwnClient) {
    call(human(2, a(1)), "WeaponReloadNetwork", {true});  // forged
    call(human(1, a(1)), "WeaponReloadNetwork", {false}); // the owner's
    call(bot(2, kBot), "WeaponReloadNetwork", {true});    // forged, for a bot
    room->step(5);
    // The owner sends false and both forgeries send true, so a single "reload true" line on a
    // client would show that a forged call got through.
    const std::string own = "[M2Weapons] reload false on " + std::to_string(a(1));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(logged(c, own), 1u) << c;
        EXPECT_EQ(logged(c, "[M2Weapons] reload true"), 0u) << c;
    }
    EXPECT_GE(logged(0, "Dropped \"WeaponReloadNetwork\" from player " + std::to_string(a(2))), 2u);
}

TEST_F(PlayerEntityTest, AnEventAndACallTheTableDoesNotListAreDroppedEverywhereWithOneLine) {
    Net::RaiseOptions toAll;
    // All includes the sender, which the loop below relies on: client 2 has to report the dropped
    // event as well.
    toAll.receivers = Net::Receivers::All;
    room->net(2).raiseEvent(42, Net::Value(int32_t{99999}), toAll);
    call(human(2, a(2)), "SetKills", {int32_t{99999}});
    // A listed name with arguments of other types is not the listed call either.
    call(human(2, a(2)), "WeaponReloadNetwork", {int32_t{1}});
    room->step(5);
    const std::string from = " from player " + std::to_string(a(2));
    // The view id is read on client 0 but expected in every client's log, since the copies of one
    // entity share their id.
    const std::string onView =
        from + " on view " +
        std::to_string(must(must(human(0, a(2)), "the player").view(), "its view").viewId());
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(logged(c, "Dropped event 42" + from + ": no such event."), 1u);
        EXPECT_EQ(logged(c, "Dropped \"SetKills\"" + onView + ": no such call."), 1u);
        EXPECT_EQ(logged(c, "Dropped \"WeaponReloadNetwork\"" + onView + ": no such call."), 1u);
        // Three things were sent and three lines are expected, so a drop reported twice would fail
        // here even if the exact lines above matched.
        EXPECT_EQ(logged(c, "Dropped"), 3u);
        EXPECT_EQ(logged(c, "no receiver"), 0u);
        EXPECT_EQ(logged(c, "[M2Weapons] reload"), 0u);
    }
}

TEST_F(PlayerEntityTest, ABotIsARemoteCopyOffTheMasterAndSimulatesWhereItsClientBecomesMaster) {
    Zerk_PlayerBehaviour* onMaster = bot(0, kBot);
    Zerk_PlayerBehaviour* copy = bot(1, kBot);
    // callsIn counts the calls that a module recorded in the entity's data. Movement and bot input
    // run only where the bot is simulated; the copy on client 1 gets the calls meant for remote
    // entities instead.
    EXPECT_GT(callsIn(onMaster->customMovementData, "update"), 0);
    EXPECT_GT(callsIn(onMaster->botControlsRuntimeData, "input"), 0);
    EXPECT_EQ(callsIn(copy->customMovementData, "update"), 0);
    EXPECT_EQ(callsIn(copy->customWeaponManagerData, "update"), 0);
    EXPECT_EQ(callsIn(copy->botControlsRuntimeData, "input"), 0);
    EXPECT_GT(callsIn(copy->customWeaponManagerData, "others"), 0);
    EXPECT_GT(callsIn(copy->customMovementData, "footsteps"), 0);
    EXPECT_GT(callsIn(copy->customNameData, "enemy"), 0);
    EXPECT_GT(callsIn(copy->customWeaponManagerData, "state"), 0);

    room->net(0).leaveRoom();
    ASSERT_TRUE(room->stepUntil([&] { return room->net(1).isMasterClient(); }));
    // Taken after the change of master, so the single step below has to add an update of its own.
    const int before = callsIn(copy->customMovementData, "update");
    room->step();
    ASSERT_EQ(bot(1, kBot), copy); // the same entity, not a new one
    EXPECT_GT(callsIn(copy->customMovementData, "update"), before);
    EXPECT_GT(callsIn(copy->botControlsRuntimeData, "input"), 0);
    // It fights on at once: its weapons are set up as those of a bot of this client.
    EXPECT_EQ(logged(1, "[M2Weapons] SetupManagerBot"), 1u);
    EXPECT_GT(callsIn(copy->customWeaponManagerData, "update"), 0);
}

TEST_F(PlayerEntityTest, TheCameraFallsBackToTheSpawnCameraWithTheBaseFieldOfView) {
    Zerk_IngameMain& m = main(1);
    EXPECT_EQ(m.activeCameraTransform(), human(1, a(1))->playerCameraTransform.get());
    // Moves the field of view away from its base value; otherwise the last check would pass even
    // if nothing reset it.
    m.mainCamera->fieldOfView = 20; // a scope
    // A bot's end never moves the camera.
    NetworkObjects::of(room->runtime(0))->destroy(bot(0, kBot)->object());
    room->step(3);
    EXPECT_EQ(m.activeCameraTransform(), human(1, a(1))->playerCameraTransform.get());
    human(1, a(1))->Suicide();
    room->step(3);
    EXPECT_EQ(m.activeCameraTransform(), m.spawnCameraPosition.get());
    EXPECT_FLOAT_EQ(m.mainCamera->fieldOfView, Zerk_GameSettings::of(room->runtime(1)).baseFov);
}

TEST_F(PlayerEntityTest, QuittingDestroysEntitiesWithoutTheirDeathCleanUp) {
    room->runtime(1).shutdown();
    // These lines belong to an entity's end in a running match. Nobody died before the shutdown,
    // so a single one of them could only come from the shutdown itself.
    for (const char* line :
         {"OnPlayerDestroyed", "OnLocalPlayerDestroyed", "PlayerDied", "LocalPlayerDied"})
        EXPECT_EQ(logged(1, line), 0u) << line;
}

TEST_F(PlayerEntityTest, AClaimedBotFromAPlayerAndABadModelAreTakenSafely) {
    // The data is well formed but claims two things client 2 may not have: the id of the master's
    // bot, and model 9 where only model 0 exists.
    SpawnData fake;
    fake.team = 0;
    fake.bot = true;
    fake.botId = kBot;
    fake.playerModelID = 9;
    auto* net = NetworkObjects::of(room->runtime(2));
    SceneObject* mine = net->instantiate("Player", glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0), 0,
                                         writeSpawnData(fake));
    ASSERT_NE(mine, nullptr);
    room->step(5);
    for (int c = 0; c < 3; ++c) {
        auto bots = 0;
        // Counts the entities flagged as bots. One is the master's real bot 7; a result of 2 would
        // mean the claim was believed.
        for (auto* pb : room->runtime(c).findObjectsOfType<Zerk_PlayerBehaviour>())
            bots += pb->isBot ? 1 : 0;
        EXPECT_EQ(bots, 1) << c;
        EXPECT_EQ(logged(c, "claims to be a bot"), 1u) << c;
        EXPECT_EQ(logged(c, "Player model 9 is outside 0..0; model 0 is used."), 1u) << c;
    }
    EXPECT_TRUE(
        must(mine->getComponent<Zerk_PlayerBehaviour>(), "the player").thirdPersonPlayerModel);
}

TEST_F(PlayerEntityTest, MalformedSpawnDataBuildsNoEntity) {
    auto* net = NetworkObjects::of(room->runtime(2));
    // A lone integer stands in for what writeSpawnData produces. The sender still gets an object
    // back, while each client logs that it dropped the entity.
    ASSERT_NE(net->instantiate("Player", glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0), 0,
                               {Net::Value(int32_t{5})}),
              nullptr);
    room->step(3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(logged(c, "Dropped entity"), 1u) << c;
    // The one line is from client 2's regular spawn at the start; the malformed entity must not
    // add a second.
    EXPECT_EQ(logged(1, "[M2Mode] OnPlayerSpawned " + std::to_string(a(2))), 1u);
}

TEST_F(PlayerEntityTest, RemoteCopiesFollowTheOwnersPoseSmoothly) {
    Zerk_PlayerBehaviour* owner = human(1, a(1));
    Zerk_PlayerBehaviour* copy = human(2, a(1));
    // Lets the copy come to rest first, so that the movement measured below comes from the jump
    // alone.
    room->step(20);
    const float start = copy->transform().position().x;
    owner->transform().setPosition(owner->transform().position() + glm::vec3(4, 0, 0));
    const float goal = owner->transform().position().x;
    bool between = false;
    float last = start;
    for (int f = 0; f < 30; ++f) {
        room->step();
        const float x = copy->transform().position().x;
        EXPECT_GE(x, last - 1e-4f);
        // Becomes true once a frame shows the copy more than 0.1 from both ends, so a copy that
        // jumped the 4 units in one frame would never set it. The check above allows 1e-4 of
        // backward drift for rounding.
        between = between || (x > start + 0.1f && x < goal - 0.1f);
        last = x;
    }
    EXPECT_TRUE(between);
    EXPECT_NEAR(last, goal, 1e-3f);
}

// A wire of 100 ms each way: a round trip is ten frames.
class SlowWireKillTest : public PlayerEntityTest {
protected:
    void SetUp() override {
        // The delay has to be set before the base SetUp, because that call starts the room.
        link.delayMs = 100;
        PlayerEntityTest::SetUp();
    }
    // Where the first line containing `text` stands in the client's log; -1 when none does.
    long position(int client, const std::string& text) const {
        // Gives an index rather than a count, so that a test can compare which of two lines was
        // written first.
        const auto entries = room->logs(client).entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].text.find(text) != std::string::npos)
                return static_cast<long>(i);
        return -1;
    }
};

// The master raises its bot's death and counts it within two frames of the bot's end, not when
// the service echoes it a round trip later (a victory it decided meanwhile came before a kill every
// other client had already counted); it counts it once, and the others get it as before.
TEST_F(SlowWireKillTest, TheMasterCountsItsBotsDeathAtOnceAfterTheBotsEndAndOnce) {
    // The hit reaches the master inside its network dispatch.
    bot(2, kBot)->LocalDamage(100, 0, glm::vec3(0), glm::vec3(0, 0, 1), 1, glm::vec3(0), 0, false,
                              a(2));
    const std::string ended = "[M2Mode] OnPlayerDestroyed 7";
    const std::string counted = "[M2Mode] PlayerDied false " + std::to_string(a(2)) + " true 7";
    // Stops at the first step that shows the bot's end, which makes it possible to see that the
    // kill is not counted yet at that point.
    ASSERT_TRUE(room->stepUntil([&] { return logged(0, ended) == 1; }));
    EXPECT_EQ(logged(0, counted), 0u);
    // Two frames are too few for an echo that needs ten, so a count seen now must come from the
    // master itself.
    room->step(2); // a round trip is ten
    EXPECT_EQ(logged(0, counted), 1u);
    EXPECT_GT(position(0, counted), position(0, ended));
    // Thirty frames are three round trips: the echo has arrived by then and must not raise the
    // count to 2.
    room->step(30);
    EXPECT_EQ(logged(0, counted), 1u);
    EXPECT_EQ(logged(2, "[Plugin A] LocalPlayerScoredKill"), 1u);
    for (int c : {1, 2})
        EXPECT_EQ(logged(c, counted), 0u) << c;
    expectNoErrors();
}

} // namespace
} // namespace Zerk::Testing
