#include "BotRig.h"
#include "bots/Zerk_BotNavMesh.h"
#include "platform/nav/NavMesh.h"
#include "platform/net/client/View.h"
#include "support/WireStream.h"

namespace Zerk::Testing {
namespace {

using BotControlTest = BotRig;

// The bot walks between two navigation points `apart` metres apart with nobody to fight.
struct Leg {
    float apart;
    bool sprints;
};

class RoamingTest : public BotRig, public ::testing::WithParamInterface<Leg> {};

TEST_P(RoamingTest, WithoutAnEnemyItNeverFiresAndSprintsOnlyOnLongLegs) {
    const Leg leg = GetParam();
    navPoint({-leg.apart / 2, 0, 0});
    navPoint({leg.apart / 2, 0, 0});
    spawnBot({-leg.apart / 2, 0, 0});
    bool fired = false, sprinted = false, sprintedNearTheEnd = false;
    run(20, [&] {
        fired |= bot->input.lmb;
        if (!bot->input.sprint)
            return;
        sprinted = true;
        // Straight legs on an open floor: the path is the line to the destination, and the bot
        // covers well under a metre between two decisions.
        sprintedNearTheEnd |= glm::distance(position(), agent().destination()) < 9;
    });
    EXPECT_FALSE(fired);
    EXPECT_EQ(sprinted, leg.sprints);
    EXPECT_FALSE(sprintedNearTheEnd);
}

INSTANTIATE_TEST_SUITE_P(Legs, RoamingTest, ::testing::Values(Leg{6, false}, Leg{30, true}));

TEST_F(BotControlTest, APathAroundAWallIsFollowedToTheNavigationPoint) {
    wall({0, 1.5f, 0}, {16, 3, 0.5f});
    navPoint({0, 0, 6});
    spawnBot({0, 0, -6});
    seconds(0.2);
    ASSERT_TRUE(agent().hasPath());
    EXPECT_GT(agent().corners().size(), 2u) << "the path bends round the wall";
    float nearest = 1e9f;
    run(30, [&] { nearest = std::min(nearest, glm::distance(position(), glm::vec3(0, 0, 6))); });
    EXPECT_LT(nearest, 1.0f);
}

// Two walls leave a gap of 2 m: the default agent passes through it, a wide one goes round.
TEST(BotNavMeshTest, TheMapsAgentSizeShapesTheNavMeshBakedWhenTheMapLoads) {
    for (const float radius : {0.5f, 1.5f}) {
        Runtime runtime;
        runtime.log().setConsole(false);
        auto box = [&](glm::vec3 centre, glm::vec3 size) {
            SceneObject& o = runtime.createObject("Box");
            o.transform().setPosition(centre);
            o.addComponent<Physics::BoxCollider>().setSize(size);
        };
        box({0, -0.5f, 0}, {40, 1, 40});
        box({-6, 1.5f, 0}, {10, 3, 0.5f});
        box({6, 1.5f, 0}, {10, 3, 0.5f});
        runtime.createObject("Navigation").addComponent<Zerk_BotNavMesh>().agentRadius = radius;
        runtime.step(kFrame);
        ASSERT_NE(runtime.activeScene().services().get<NavMesh>(), nullptr) << "baked at load";
        SceneObject& walker = runtime.createObject("Walker");
        walker.transform().setPosition({0, 0, -5});
        NavAgent& a = walker.addComponent<NavAgent>();
        ASSERT_TRUE(a.setDestination({0, 0, 5}));
        if (radius < 1)
            EXPECT_LT(a.remainingDistance(), 11.0f) << "straight through the gap";
        else
            EXPECT_GT(a.remainingDistance(), 20.0f) << "round the walls";
    }
}

// A bot facing an enemy `distance` metres ahead, with a perfect aim, holding a weapon of `type`.
struct Engagement {
    int type;
    float distance;
    // Share of decisions with the trigger down, and whether it aims down sights.
    float minFiring, maxFiring;
    bool aims;
};

class FiringTest : public BotRig, public ::testing::WithParamInterface<Engagement> {};

TEST_P(FiringTest, TheFirePatternFollowsWeaponTypeAndDistance) {
    const Engagement e = GetParam();
    standStill();
    navPoint({0, 0, -25});
    weapons.type = e.type;
    spawnIn({0, 0, e.distance - 20});
    spawnBot({0, 0, -20});
    mind().aimSkill = 0;
    // Let it spot, turn and settle, then watch its decisions for four seconds.
    seconds(2);
    int decisions = 0, firing = 0, aiming = 0;
    float lastDecision = mind().lastRoutine;
    run(4, [&] {
        if (mind().lastRoutine == lastDecision)
            return;
        lastDecision = mind().lastRoutine;
        ++decisions;
        firing += bot->input.lmb;
        aiming += bot->input.rmb;
    });
    ASSERT_TRUE(mind().playerToEngage);
    const float share = static_cast<float>(firing) / static_cast<float>(decisions);
    EXPECT_GE(share, e.minFiring);
    EXPECT_LE(share, e.maxFiring);
    EXPECT_EQ(aiming, e.aims ? decisions : 0);
    EXPECT_FALSE(bot->input.reload);
}

// Held: every decision. Single shots: released one decision in seven. Bursts: after the first
// half-second burst, one decision down and eight up.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FiringTest,
    ::testing::Values(Engagement{0, 5, 1, 1, false}, Engagement{0, 15, 0.05f, 0.3f, true},
                      Engagement{0, 40, 0.7f, 0.95f, true}, Engagement{1, 15, 0.7f, 0.95f, true},
                      Engagement{2, 10, 0.7f, 0.95f, true}, Engagement{3, 10, 0, 0, false}));

TEST_F(BotControlTest, OutOfAmmunitionItPressesTheSecondSlotButtonAndWithReserveItReloads) {
    standStill();
    navPoint({0, 0, -15});
    spawnIn({0, 0, 5});
    spawnBot({0, 0, 0});
    mind().aimSkill = 0;
    seconds(2);
    ASSERT_TRUE(bot->input.lmb);

    weapons.state = 1;
    bool reloaded = false, fired = false;
    run(1, [&] {
        reloaded |= bot->input.reload;
        fired |= bot->input.lmb;
    });
    EXPECT_TRUE(reloaded);
    EXPECT_FALSE(fired);
    EXPECT_EQ(bot->input.weaponSlotUses, (std::vector<bool>{false, false}));

    weapons.state = 2;
    seconds(0.5);
    EXPECT_EQ(bot->input.weaponSlotUses, (std::vector<bool>{false, true}));
    EXPECT_FALSE(bot->input.lmb || bot->input.reload || bot->input.rmb);
}

TEST_F(BotControlTest, ATeamMateIsNeverTargetedAndAnEnemyBehindAWallIsNotShot) {
    Zerk_GMB_Deathmatch teams;
    teams.isTeamGameMode = true;
    main->currentGameModeBehaviour = &teams;
    standStill();
    navPoint({0, 0, -15});
    spawnIn({0, 0, 6});
    wall({3, 1.5f, 3}, {3, 3, 3});
    spawnIn({6, 0, 6}).myTeam = 1;
    spawnBot({0, 0, 0});
    bool fired = false;
    run(4, [&] { fired |= bot->input.lmb; });
    EXPECT_FALSE(fired);
    EXPECT_FALSE(mind().playerToEngage);
}

TEST_F(BotControlTest, ItChasesWhereItsTargetWentOutOfSightWithoutFiringAtIt) {
    standStill();
    navPoint({0, 0, -25});
    wall({10, 1.5f, -5}, {0.5f, 3, 18});
    Zerk_PlayerBehaviour& enemy = spawnIn({0, 0, -5});
    spawnBot({0, 0, -20});
    mind().aimSkill = 0;
    seconds(2);
    ASSERT_EQ(mind().playerToEngage.get(), &enemy);
    // Behind the wall, out of sight: the bot neither forgets nor shoots it, and its next
    // destinations are round where it went.
    enemy.object().transform().setPosition({14, 0, -5});
    bool fired = false;
    run(6, [&] { fired |= bot->input.lmb; });
    EXPECT_FALSE(fired);
    EXPECT_EQ(mind().playerToEngage.get(), &enemy);
    EXPECT_LT(glm::distance(agent().destination(), glm::vec3(14, 0, -5)), 6.0f);
}

TEST_F(BotControlTest, AMapWithoutRoamingPointsIsReportedOnceAndItsBotsStay) {
    spawnBot({-3, 0, 0});
    spawnBot({3, 0, 0});
    seconds(6);
    EXPECT_EQ(logs.count("No navigation point of this game mode"), 1u);
    EXPECT_FALSE(agent().hasPath());
    EXPECT_LT(glm::distance(position(), glm::vec3(3, 0, 0)), 0.1f);
}

TEST_F(BotControlTest, ItsStateReachesAnotherCopyAndAStreamWithoutItLeavesTheCopyAsItWas) {
    navPoint({10, 0, 0});
    Zerk_PlayerBehaviour& copy = spawnIn({0, 0, 0});
    copy.isBot = true;
    control.InitializeControls(copy);
    spawnBot({0, 0, 0});
    seconds(1);
    bot->input.lmb = bot->input.leanRight = true;

    Net::Stream out = Net::Stream::writer();
    control.OnNetworkSerialize(*bot, out, {});
    Net::Stream in = throughTheWire(out, {control.StateFields()});
    control.OnNetworkSerialize(copy, in, {});
    auto& theirs = *runtimeDataAs<Zerk_BotControlRuntimeData>(copy.botControlsRuntimeData.get());
    EXPECT_LE(glm::distance(theirs.lookTarget, mind().lookTarget), 0.01f);
    EXPECT_LE(glm::distance(theirs.smoothedLookTarget, mind().smoothedLookTarget), 0.01f);
    EXPECT_NEAR(copy.input.ver, bot->input.ver, 1.0 / 128);
    EXPECT_TRUE(copy.input.lmb && copy.input.leanRight);

    // A broken section never reaches the reader (the decoder drops the message); one that is
    // not there changes nothing.
    copy.input.lmb = false;
    Net::Stream none = Net::Stream::reader(Net::ValueList{});
    control.OnNetworkSerialize(copy, none, {});
    EXPECT_FALSE(copy.input.lmb);
}

} // namespace
} // namespace Zerk::Testing
