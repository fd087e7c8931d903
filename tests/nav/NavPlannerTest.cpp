#include "platform/nav/NavPlanner.h"

#include "Greybox.h"
#include "platform/core/Log.h"

#include <cmath>
#include <glm/geometric.hpp>

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

class NavPlannerTest : public GreyboxMeshTest {
protected:
    NavPlanner planner{*mesh_};
};

constexpr float kSpeed = 3.5f;
constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

TEST_F(NavPlannerTest, BodyWalkingByDesiredVelocityArrivesAroundTheWall) {
    planner.setPosition(kSouth);
    ASSERT_TRUE(planner.setDestination(kNorth));
    ASSERT_EQ(planner.pathStatus(), NavPathStatus::Complete);
    const float planned = mesh_->findPath(kSouth, kNorth).length();
    EXPECT_NEAR(planner.remainingDistance(), planned, 0.05f);

    // A body on the floor that moves exactly as it is told, ten steps a second.
    glm::vec3 body = kSouth;
    float last = planner.remainingDistance();
    int steps = 0;
    while (planner.remainingDistance() > 0.05f && steps++ < 200) {
        glm::vec3 v = planner.desiredVelocity(kSpeed);
        if (planner.remainingDistance() > 2 * mesh_->settings().agentRadius) {
            EXPECT_NEAR(glm::length(v), kSpeed, 1e-3f);
        }
        const glm::vec3 corner = planner.corners()[1];
        EXPECT_GT(glm::dot(v, corner - planner.corners()[0]), 0) << "steers away from the path";
        body += glm::vec3(v.x, 0, v.z) * 0.1f;
        planner.setPosition(body);
        ASSERT_TRUE(planner.hasPath());
        EXPECT_LT(planner.remainingDistance(), last);
        last = planner.remainingDistance();
        if (std::abs(body.z) < 0.3f) {
            EXPECT_GT(std::abs(body.x), 10.0f) << "walked through the wall";
        }
    }
    EXPECT_LT(steps, 200);
    // Walking at full speed, the trip takes about as long as the path is long.
    EXPECT_LT(static_cast<float>(steps) * 0.1f, planned / kSpeed + 2);
    EXPECT_LT(glm::distance(body, kNorth), 0.3f);
    EXPECT_LT(glm::length(planner.desiredVelocity(kSpeed)), 0.2f);
}

TEST_F(NavPlannerTest, WithoutAPathEverythingReadsAsNone) {
    auto expectNone = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(planner.hasPath());
        EXPECT_EQ(planner.pathStatus(), NavPathStatus::None);
        EXPECT_EQ(planner.remainingDistance(), kInf);
        EXPECT_TRUE(planner.corners().empty());
        EXPECT_EQ(planner.desiredVelocity(kSpeed), glm::vec3(0.0f));
    };
    planner.setPosition(kSouth);
    expectNone("before any destination");

    // A good path first, so that a failed request must also drop it.
    ASSERT_TRUE(planner.setDestination(kNorth));
    EXPECT_FALSE(planner.setDestination({100, 0, 100}));
    expectNone("destination far off the mesh");
    EXPECT_EQ(planner.destination(), glm::vec3(100, 0, 100));

    ASSERT_TRUE(planner.setDestination(kNorth));
    planner.clearPath();
    expectNone("path cleared");

    planner.setPosition({0, 40, 0});
    EXPECT_FALSE(planner.setDestination(kNorth));
    expectNone("body far above the mesh");

    // Whatever a physics blow-up reports never reaches Detour's arithmetic.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (glm::vec3 bad : {glm::vec3(nan, 0, 0), glm::vec3(0, kInf, 0), glm::vec3(0, 0, 4e29f)}) {
        planner.setPosition(kSouth);
        ASSERT_TRUE(planner.setDestination(kNorth));
        EXPECT_FALSE(planner.setDestination(bad));
        expectNone("destination not a sane point");
        ASSERT_TRUE(planner.setDestination(kNorth));
        planner.setPosition(bad);
        expectNone("body not at a sane point");
        EXPECT_FALSE(planner.isOnMesh());
        EXPECT_FALSE(mesh_->nearestPoint(bad, mesh_->destinationExtents()));
    }
}

TEST_F(NavPlannerTest, DestinationsSnapToTheMeshAndUnreachableOnesGiveAPartialPath) {
    planner.setPosition(kSouth);
    // Inside the wall: the path ends on the floor in front of it.
    ASSERT_TRUE(planner.setDestination({0, 1.5f, -0.1f}));
    EXPECT_EQ(planner.pathStatus(), NavPathStatus::Complete);
    EXPECT_NEAR(planner.destination().y, 0.0f, 0.3f);
    EXPECT_LT(planner.destination().z, -0.6f);
    EXPECT_LT(glm::distance(planner.corners().back(), planner.destination()), 1e-3f);

    // On the step too high to climb: the agent is sent as near as it can get, and says so.
    ASSERT_TRUE(planner.setDestination(kStepTop));
    EXPECT_EQ(planner.pathStatus(), NavPathStatus::Partial);
    EXPECT_TRUE(planner.hasPath());
    EXPECT_NEAR(planner.destination().y, 0.0f, 0.3f);
    EXPECT_LT(planner.remainingDistance(), kInf);
}

TEST_F(NavPlannerTest, BodyThatLeftItsCorridorGetsAPathFromWhereItIs) {
    // Stuck on the high step, the path only reaches its edge; jumping down to the floor, the body
    // leaves every polygon the old corridor knows of.
    planner.setPosition(kStepTop);
    ASSERT_TRUE(planner.setDestination(kNorth));
    EXPECT_EQ(planner.pathStatus(), NavPathStatus::Partial);
    const glm::vec3 belowTheStep{-7, 0, -7};
    planner.setPosition(belowTheStep);
    ASSERT_EQ(planner.pathStatus(), NavPathStatus::Complete);
    EXPECT_LT(glm::distance(planner.corners().front(), belowTheStep), 0.3f);
    EXPECT_LT(glm::distance(planner.corners().back(), kNorth), 0.3f);

    // Respawned elsewhere: the path starts where the body is now.
    planner.setPosition(kSouth);
    ASSERT_TRUE(planner.setDestination(kNorth));
    const glm::vec3 respawn{12, 0, 12};
    planner.setPosition(respawn);
    ASSERT_EQ(planner.pathStatus(), NavPathStatus::Complete);
    EXPECT_LT(glm::distance(planner.corners().front(), respawn), 0.3f);
    EXPECT_NEAR(planner.remainingDistance(), glm::distance(respawn, kNorth), 0.3f);
}

TEST_F(NavPlannerTest, OnMeshFlagFollowsTheBody) {
    struct Case {
        glm::vec3 body;
        bool onMesh;
    };
    for (const Case& c : {
             Case{kSouth, true}, Case{{3, 1, 5}, true}, // jumping over the floor
             Case{kPlatform, true},                     // up the ramp
             Case{{3, 5, 5}, false},                    // high above the floor
             Case{{0, 3, 0}, false},     // on top of the wall, too narrow to stand on
             Case{{40, 0, 0}, false},    // off the map
             Case{{14.8f, 0, 0}, false}, // at the floor's edge, outside the walkable part
         }) {
        planner.setPosition(c.body);
        EXPECT_EQ(planner.isOnMesh(), c.onMesh) << c.body.x << "," << c.body.y << "," << c.body.z;
    }
}
