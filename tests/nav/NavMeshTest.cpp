/*
 * Checks path finding, point snapping and baking of nav meshes on a greybox level. The fixture
 * tests query mesh_ through findPath and nearestPoint and compare status, corners and heights with
 * places whose reachability is known. The two plain tests bake for themselves: one spoils fresh
 * geometry or settings per case and looks for the reason in the thrown Error, the other bakes with
 * one thread and with four and compares the tiles.
 */
#include "platform/nav/NavMesh.h"

#include "Greybox.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBake.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

using NavMeshTest = GreyboxMeshTest;

} // namespace

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
    NavPath path = mesh_->findPath(kSouth, kNorth);
    // This has to stop the test on failure, since front() and back() below need a path with
    // corners. The length bound works out to 2 * sqrt(100 + 25), about 22.4.
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // The wall ends at x = +-10, so the shortest way round is at least two legs of that reach.
    EXPECT_GT(path.length(), 2 * std::hypot(10.0f, 5.0f));
    EXPECT_NEAR(path.corners.front().z, kSouth.z, 0.1f);
    EXPECT_NEAR(path.corners.back().z, kNorth.z, 0.1f);
    // Only the inner corners have to clear the wall; the first and last are the ends of the path.
    // Writing the bound as i + 1 < size() keeps the unsigned arithmetic from wrapping on an empty
    // list.
    for (size_t i = 1; i + 1 < path.corners.size(); ++i)
        EXPECT_GE(std::abs(path.corners[i].x), 10.0f) << "corner " << i << " cuts through the wall";
}

TEST_F(NavMeshTest, PathClimbsTheRampButNotTheHighStep) {
    NavPath up = mesh_->findPath(kRampFoot, kPlatform);
    ASSERT_EQ(up.status, NavPathStatus::Complete);
    EXPECT_NEAR(up.corners.back().y, kPlatform.y, 0.3f);

    // The top of the step is walkable but cut off: the path stops on the floor below it.
    NavPath step = mesh_->findPath(kRampFoot, kStepTop);
    // Partial still comes with corners, unlike None, so the end of the path can be inspected.
    ASSERT_EQ(step.status, NavPathStatus::Partial);
    EXPECT_NEAR(step.corners.back().y, 0.0f, 0.3f);
    EXPECT_GT(glm::distance(step.corners.back(), kStepTop), 1.0f);
}

TEST_F(NavMeshTest, PointsOffTheMeshSnapToTheNearestPoint) {
    // In the air above the floor, inside the wall, and under the floor.
    struct Case {
        glm::vec3 point;
        glm::vec3 expected;
        // Exclusive upper bound on the distance between the snapped and the expected point.
        float tolerance;
    };
    // The point in the wall sits at z = -0.1 instead of 0, and the expected answer lies on that
    // same side, at z = -0.9.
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
    // findPath snaps its ends as well: a target 2.5 above the floor gives a complete path that
    // ends at floor height.
    NavPath toAir = mesh_->findPath(kSouth, {3, 2.5f, -5});
    ASSERT_EQ(toAir.status, NavPathStatus::Complete);
    EXPECT_NEAR(toAir.corners.back().y, 0.0f, 0.3f);
}

TEST_F(NavMeshTest, NoPathToOrFromFarOffTheMesh) {
    EXPECT_FALSE(mesh_->nearestPoint({100, 0, 100}, mesh_->destinationExtents()));
    // An end too far away to snap gives None with no corners, while a reachable start with a
    // cut-off target gives Partial.
    EXPECT_EQ(mesh_->findPath(kSouth, {100, 0, 100}).status, NavPathStatus::None);
    EXPECT_EQ(mesh_->findPath({0, 40, 0}, kNorth).status, NavPathStatus::None);
    EXPECT_TRUE(mesh_->findPath(kSouth, {100, 0, 100}).corners.empty());
}

TEST(NavBakeInput, BadGeometryOrSettingsAreRefusedByName) {
    Log log;
    log.setConsole(false);
    struct Case {
        const char* expected; // part of the error text
        // Changes either argument in place, so one signature serves both geometry and settings
        // cases.
        std::function<void(NavGeometry&, NavBakeSettings&)> spoil;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"index 3 is 99",
         [](NavGeometry& g, NavBakeSettings&) {
             // Position 3 is the first corner of the second triangle.
             g.indices[3] = 99;
         }},
        {"whole number of triangles",
         [](NavGeometry& g, NavBakeSettings&) {
             // One index fewer leaves a count that three does not divide.
             g.indices.pop_back();
         }},
        {"vertex 2",
         [=](NavGeometry& g, NavBakeSettings&) {
             g.vertices[2].y = nan;
         }},
        {"vertex 5",
         [](NavGeometry& g, NavBakeSettings&) {
             // A finite coordinate is refused too, so the check covers range as well as NaN.
             g.vertices[5].x = 3e5f;
         }},
        {"no static geometry",
         [](NavGeometry& g, NavBakeSettings&) {
             g = NavGeometry();
         }},
        {"stray geometry",
         [](NavGeometry& g, NavBakeSettings&) {
             // The corners lie near 90000, well below the 300000 refused above, so this case
             // reaches the check for stray geometry instead of the one for single vertices.
             g.addTriangle({9e4f, 0, 9e4f}, {9e4f, 0, 9e4f + 1}, {9e4f + 1, 0, 9e4f});
         }},
        {"agentRadius",
         [](NavGeometry&, NavBakeSettings& s) {
             s.agentRadius = -0.5f;
         }},
        {"agentMaxSlope",
         [](NavGeometry&, NavBakeSettings& s) {
             s.agentMaxSlope = 90;
         }},
        {"cellSize",
         [=](NavGeometry&, NavBakeSettings& s) {
             s.cellSize = nan;
         }},
        {"tileSize",
         [](NavGeometry&, NavBakeSettings& s) {
             s.tileSize = 8;
         }},
        {"three cellHeight",
         [](NavGeometry&, NavBakeSettings& s) {
             s.cellHeight = 1;
         }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so the damage of one never reaches the next.
        NavGeometry geometry = greybox();
        NavBakeSettings settings;
        c.spoil(geometry, settings);
        try {
            NavMesh::bake(geometry, settings, log);
            ADD_FAILURE() << "baked despite: " << c.expected;
        } catch (const Error& e) {
            // Matches a part of the message only, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(NavBake, ReportsProgressAndDoesNotDependOnTheThreadCount) {
    Log log;
    log.setConsole(false);
    // Has to exist before the bake, or the lines asserted below would go by unseen.
    LogCapture capture(log);
    std::vector<float> reported;
    NavBakeSettings one;
    one.threads = 1;
    NavTileSet serial = bakeNavTiles(greybox(), one, log, "greybox",
                                     [&](float fraction) { reported.push_back(fraction); });
    ASSERT_FALSE(reported.empty());
    // Equal neighbours pass: progress may stand still but never fall.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), 1.0f);
    EXPECT_TRUE(capture.contains("[Nav] Baking the nav mesh of 'greybox'"));
    EXPECT_TRUE(capture.contains("[Nav] Baked the nav mesh of 'greybox'"));

    NavBakeSettings many;
    many.threads = 4;
    NavTileSet parallel = bakeNavTiles(greybox(), many, log, "greybox", {});
    // Guards the indexing below. Tiles are compared by position, so their order has to match as
    // well as their bytes.
    ASSERT_EQ(parallel.tiles.size(), serial.tiles.size());
    for (size_t i = 0; i < serial.tiles.size(); ++i) {
        EXPECT_EQ(parallel.tiles[i].x, serial.tiles[i].x);
        EXPECT_EQ(parallel.tiles[i].z, serial.tiles[i].z);
        EXPECT_EQ(parallel.tiles[i].data, serial.tiles[i].data) << "tile " << i;
    }
}
