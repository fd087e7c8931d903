#include "platform/nav/NavMesh.h"

#include "Greybox.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

class NavMeshTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log log;
        log.setConsole(false);
        mesh_ = NavMesh::bake(greybox(), NavBakeSettings{}, log, "greybox").release();
    }
    static void TearDownTestSuite() {
        delete mesh_;
        mesh_ = nullptr;
    }
    static NavMesh* mesh_;
};
NavMesh* NavMeshTest::mesh_ = nullptr;

} // namespace

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
    NavPath path = mesh_->findPath(kSouth, kNorth);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // The wall ends at x = +-10, so the shortest way round is at least two legs of that reach.
    EXPECT_GT(path.length(), 2 * std::hypot(10.0f, 5.0f));
    EXPECT_NEAR(path.corners.front().z, kSouth.z, 0.1f);
    EXPECT_NEAR(path.corners.back().z, kNorth.z, 0.1f);
    for (size_t i = 1; i + 1 < path.corners.size(); ++i)
        EXPECT_GE(std::abs(path.corners[i].x), 10.0f) << "corner " << i << " cuts through the wall";
}

TEST_F(NavMeshTest, PathClimbsTheRampButNotTheHighStep) {
    NavPath up = mesh_->findPath(kRampFoot, kPlatform);
    ASSERT_EQ(up.status, NavPathStatus::Complete);
    EXPECT_NEAR(up.corners.back().y, kPlatform.y, 0.3f);

    // The top of the step is walkable but cut off: the path stops on the floor below it.
    NavPath step = mesh_->findPath(kRampFoot, kStepTop);
    ASSERT_EQ(step.status, NavPathStatus::Partial);
    EXPECT_NEAR(step.corners.back().y, 0.0f, 0.3f);
    EXPECT_GT(glm::distance(step.corners.back(), kStepTop), 1.0f);
}

TEST_F(NavMeshTest, PointsOffTheMeshSnapToTheNearestPoint) {
    // In the air above the floor, inside the wall, and under the floor.
    struct Case {
        glm::vec3 point;
        glm::vec3 expected;
        float tolerance;
    };
    for (const Case& c : {
             Case{{3, 2.5f, 5}, {3, 0, 5}, 0.3f},
             Case{{0, 1.5f, -0.1f}, {0, 0, -0.9f}, 0.35f},
             Case{{-3, -0.8f, 6}, {-3, 0, 6}, 0.3f},
         }) {
        auto snapped = mesh_->nearestPoint(c.point, mesh_->destinationExtents());
        ASSERT_TRUE(snapped) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_LT(glm::distance(*snapped, c.expected), c.tolerance)
            << snapped->x << "," << snapped->y << "," << snapped->z;
    }
    NavPath toAir = mesh_->findPath(kSouth, {3, 2.5f, -5});
    ASSERT_EQ(toAir.status, NavPathStatus::Complete);
    EXPECT_NEAR(toAir.corners.back().y, 0.0f, 0.3f);
}

TEST_F(NavMeshTest, NoPathToOrFromFarOffTheMesh) {
    EXPECT_FALSE(mesh_->nearestPoint({100, 0, 100}, mesh_->destinationExtents()));
    EXPECT_EQ(mesh_->findPath(kSouth, {100, 0, 100}).status, NavPathStatus::None);
    EXPECT_EQ(mesh_->findPath({0, 40, 0}, kNorth).status, NavPathStatus::None);
    EXPECT_TRUE(mesh_->findPath(kSouth, {100, 0, 100}).corners.empty());
}
