/*
 * Loads each map in a room with one client, takes the nav mesh of its scene and asks for a path
 * from every spawn point to every navigation point. A path has to be complete and end near its
 * target.
 */
#include "bots/SceneNavMesh.h"
#include "contracts/Zerk_BotNavPoint.h"
#include "contracts/Zerk_PlayerSpawn.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"
#include "shell/ContentTypes.h"
#include "support/RoomHarness.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// Bots walk the maps on the nav mesh baked from their geometry: from every spawn point a bot
// reaches every navigation point, the ones on platforms included.
class MapNavigation : public ::testing::TestWithParam<const char*> {};

TEST_P(MapNavigation, EveryNavigationPointIsReachableFromEverySpawnPoint) {
    RoomHarness::Options o;
    o.clients = 1;
    o.registerAllTypes = registerAllContentTypes;
    RoomHarness room(std::move(o));
    // The parameter is the map's scene name; 0 is the index of the only client.
    room.loadScene(0, GetParam());
    Runtime& rt = room.runtime(0);
    Scene& scene = rt.activeScene();
    NavMesh* mesh = sceneNavMesh(scene, rt);
    ASSERT_NE(mesh, nullptr);

    const auto spawns = scene.findObjectsOfType<Zerk_PlayerSpawn>();
    const auto points = scene.findObjectsOfType<Zerk_BotNavPoint>();
    EXPECT_GE(points.size(), 12u);
    // Without spawns the loops below would check nothing and pass.
    ASSERT_FALSE(spawns.empty());
    for (const Zerk_PlayerSpawn* s : spawns)
        for (const Zerk_BotNavPoint* p : points) {
            const glm::vec3 from = s->transform().position();
            const glm::vec3 to = p->transform().position();
            const NavPath path = mesh->findPath(from, to);
            EXPECT_EQ(path.status, NavPathStatus::Complete)
                << s->object().name() << " to " << p->object().name();
            // back() needs at least one corner. The 0.5 limit catches a path that counts as
            // complete but ends away from the point, for example below a platform.
            if (!path.corners.empty()) {
                EXPECT_LT(glm::distance(path.corners.back(), to), 0.5f)
                    << s->object().name() << " to " << p->object().name();
            }
        }
}

INSTANTIATE_TEST_SUITE_P(EveryMap, MapNavigation, ::testing::Values("Greybox", "Yard", "Depot"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             // Names each run after its map, so a failure on the yard ends in
                             // /Yard.
                             return std::string(p.param);
                         });

} // namespace
} // namespace Zerk::Testing
