/*
 * Exercises an agent that plans paths over the nav mesh of its scene but leaves moving to its
 * owner. The fixture bakes the greybox into the scene's services, where the agent finds it, and
 * puts a bot south of the wall so that a path north has to go around. After setDestination the
 * tests read the plan, report positions back to the agent, swap the mesh or copy the object.
 */
#include "platform/nav/NavAgent.h"

#include "Greybox.h"
#include "platform/core/Runtime.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

// The remaining distance an agent reports when it has no path.
constexpr float kInf = std::numeric_limits<float>::infinity();

class NavAgentTest : public ::testing::Test {
protected:
    NavAgentTest() { rt.log().setConsole(false); }

    // Stores the mesh in the scene's services, so a second call replaces the mesh the agent
    // planned on.
    NavMesh& giveSceneAMesh() {
        return rt.activeScene().services().set(
            NavMesh::bake(greybox(), NavBakeSettings{}, rt.log(), "greybox"));
    }
    // The bot is turned by 90 degrees so that an agent resetting the rotation would be noticed.
    NavAgent& bot() {
        SceneObject& o = rt.createObject("bot");
        o.transform().setPosition(kSouth);
        o.transform().setEulerAngles({0, 90, 0});
        return o.addComponent<NavAgent>();
    }

    Runtime rt;
};

} // namespace

TEST_F(NavAgentTest, PlansFromItsObjectWithoutMovingOrTurningIt) {
    NavMesh& mesh = giveSceneAMesh();
    NavAgent& agent = bot();
    const glm::quat turned = agent.transform().rotation();

    ASSERT_TRUE(agent.setDestination(kNorth));
    EXPECT_TRUE(agent.hasPath());
    // The distance is measured along the path around the wall, not straight through it, so it is
    // compared with a path from the mesh itself.
    EXPECT_NEAR(agent.remainingDistance(), mesh.findPath(kSouth, kNorth).length(), 0.05f);
    EXPECT_NEAR(glm::length(agent.desiredVelocity()), agent.speed, 1e-3f);
    for (int i = 0; i < 10; ++i)
        rt.step(1.0 / 50.0);
    EXPECT_EQ(agent.transform().position(), kSouth);
    EXPECT_EQ(agent.transform().rotation(), turned);

    // The body moves by its own means and reports back.
    const float before = agent.remainingDistance();
    const glm::vec3 step = glm::normalize(agent.desiredVelocity()) * 0.5f;
    // Half a metre along the planned direction must shorten the remaining distance by about as
    // much. The velocity is that step at 50 steps per second, 25 m/s, and is handed back
    // unchanged. The object itself stays at the start, since the reported position is kept apart
    // from its transform.
    agent.setNextPosition(kSouth + step);
    agent.setVelocity(step * 50.0f);
    EXPECT_NEAR(agent.remainingDistance(), before - 0.5f, 0.05f);
    EXPECT_EQ(agent.nextPosition(), kSouth + step);
    EXPECT_EQ(agent.velocity(), step * 50.0f);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_EQ(agent.transform().position(), kSouth);
}

TEST_F(NavAgentTest, FollowsTheMeshOfItsScene) {
    LogCapture capture(rt.log());
    NavAgent& agent = bot();
    EXPECT_FALSE(agent.setDestination(kNorth));
    // The second failure must not log again, so the count stays at 1. The wanted destination is
    // kept even though no path could be planned.
    EXPECT_FALSE(agent.setDestination(kNorth));
    EXPECT_EQ(capture.count("has no nav mesh"), 1u);
    EXPECT_EQ(agent.remainingDistance(), kInf);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.destination(), kNorth);

    giveSceneAMesh();
    ASSERT_TRUE(agent.setDestination(kNorth));

    // A new mesh for the scene (the map was baked again): the old plan is gone, not half-read.
    giveSceneAMesh();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), kInf);
    EXPECT_TRUE(agent.corners().empty());
    EXPECT_TRUE(agent.setDestination(kNorth));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
}

TEST_F(NavAgentTest, CopiesKeepTheAuthoredValuesButNotThePlan) {
    giveSceneAMesh();
    NavAgent& agent = bot();
    agent.speed = 6;
    agent.stoppingDistance = 0.25f;
    ASSERT_TRUE(agent.setDestination(kNorth));

    SceneObject& copy = rt.instantiate(agent.object());
    auto* twin = copy.getComponent<NavAgent>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->speed, 6);
    EXPECT_EQ(twin->stoppingDistance, 0.25f);
    EXPECT_FALSE(twin->hasPath());
    // Sending the copy elsewhere must not disturb the original, which still heads north.
    EXPECT_TRUE(twin->setDestination(kPlatform));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_LT(glm::distance(agent.destination(), kNorth), 0.3f);
}

TEST(NavAgentSnap, NearestPointOnTheSceneMesh) {
    Runtime rt;
    rt.log().setConsole(false);
    rt.activeScene().services().set(NavMesh::bake(greybox(), NavBakeSettings{}, rt.log()));
    NavAgent& agent = rt.createObject("bot").addComponent<NavAgent>();
    // The point hangs 2.5 m above the floor and snaps straight down to it. The floor ends 15 m
    // from the centre, so (100, 0, 100) is too far from any mesh and gives no result.
    auto snapped = agent.nearestPointOnMesh({3, 2.5f, 5});
    ASSERT_TRUE(snapped);
    EXPECT_LT(glm::distance(*snapped, glm::vec3(3, 0, 5)), 0.3f);
    EXPECT_FALSE(agent.nearestPointOnMesh({100, 0, 100}));
}
