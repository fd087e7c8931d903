/*
 * Asks a fixed scene of five objects about rays, lines, sweeps and overlaps, and compares names,
 * order, distances, points and normals with values worked out from the layout. The fixture builds
 * the scene once per test, and the tables of cases then vary the start, the size, the layer mask
 * and the treatment of triggers. The running theme is what happens to a collider the query starts
 * in: rays and single sweeps pass over it, while sweeps for all hits list it at distance zero.
 * Later tests change, move or remove colliders and check that the answers follow.
 */
#include "PhysicsFixture.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

// Zone and wall stay on layer 0, so a mask can pick the enemy alone or leave it out.
constexpr int kEnemyLayer = 8;
constexpr int kShooterLayer = 9;
constexpr int kFloorLayer = 10;
constexpr float kFar = World::kMaxQueryDistance;

// Along +Z from the origin: a trigger zone (z 4..6), a wall (z 9.5..10.5), an enemy sphere at
// z 20; a shooter's capsule around (0, 0, -5); a one-sided mesh floor at y = -20 facing up.
class Queries : public PhysicsTest {
protected:
    // The order of creation matters: overlap queries list colliders in it, so the zone comes
    // before the wall and the wall before the enemy.
    Queries() {
        box("zone", {0, 0, 5}, {2, 2, 2}, true);
        box("wall", {0, 0, 10}, {10, 10, 1});
        sphere("enemy", {0, 0, 20}, 0.5f, false, kEnemyLayer);
        auto& shooter = object("shooter", {0, 0, -5}, kShooterLayer);
        // Centred on the object, so a ray from (0, 0, -5) starts inside the capsule.
        shooter.addComponent<CharacterController>().setCenter({0, 0, 0});
        auto mesh = std::make_shared<TriangleMesh>();
        mesh->vertices = {{-20, -20, -20}, {-20, -20, 30}, {20, -20, 30}, {20, -20, -20}};
        // The winding makes the floor face up: the edges from corner 0 to corners 1 and 2 have a
        // cross product along +Y. Reversed, rays from above would pass through.
        mesh->indices = {0, 1, 2, 0, 2, 3};
        object("floor", {0, 0, 0}, kFloorLayer).addComponent<MeshCollider>().setMesh(mesh);
    }

    // A miss becomes an empty name, so that tables can expect "" for no hit.
    static std::string nameOf(const std::optional<RayHit>& hit) {
        return hit ? hit->object().name() : "";
    }
    static std::vector<std::string> names(const std::vector<RayHit>& hits) {
        std::vector<std::string> out;
        for (const RayHit& h : hits)
            out.push_back(h.object().name());
        return out;
    }
    static std::vector<std::string> names(const std::vector<Ref<Collider>>& colliders) {
        std::vector<std::string> out;
        for (const Ref<Collider>& c : colliders)
            out.push_back(c->object().name());
        return out;
    }
};

// One ray and its answer. An empty `expected` stands for a miss, and `distance` is then not looked
// at.
struct RayCase {
    const char* label;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    LayerMask mask;
    TriggerMode triggers;
    const char* expected;
    float distance;
};

// A collider around the origin is passed over: from z = 5 inside the zone the wall is next, 9.5 -
// 5 = 4.5. A start exactly on the wall's face going in counts as inside, so the enemy follows at
// 19.5 - 9.5 = 10. Distances are in metres whatever the length of the direction, so (0, 0, 7)
// still gives 4.
TEST_F(Queries, RaycastFindsTheNearestAcceptedCollider) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const LayerMask all = LayerMask::everything();
    const TriggerMode byDefault = TriggerMode::Default;
    const LayerMask enemies = LayerMask::of({kEnemyLayer});
    // clang-format off
    const RayCase cases[] = {
        {"triggers are hit by default",  {0, 0, 0},    {0, 0, 1},  kFar, all,     byDefault,            "zone",    4},
        {"triggers asked for",           {0, 0, 0},    {0, 0, 1},  kFar, all,     TriggerMode::Collide, "zone",    4},
        {"triggers ignored",             {0, 0, 0},    {0, 0, 1},  kFar, all,     TriggerMode::Ignore,  "wall",    9.5f},
        {"mask without layer 0",         {0, 0, 0},    {0, 0, 1},  kFar, enemies, byDefault,            "enemy",   19.5f},
        {"shorter than the distance",    {0, 0, 0},    {0, 0, 1},  3,    all,     byDefault,            "",        0},
        {"direction need not be unit",   {0, 0, 0},    {0, 0, 7},  kFar, all,     byDefault,            "zone",    4},
        {"start inside a trigger",       {0, 0, 5},    {0, 0, 1},  kFar, all,     byDefault,            "wall",    4.5f},
        {"start on a wall, going in",    {0, 0, 9.5f}, {0, 0, 1},  kFar, all,     byDefault,            "enemy",   10},
        {"start inside own controller",  {0, 0, -5},   {0, 0, 1},  kFar, all,     byDefault,            "zone",    9},
        {"just inside a wall's corner",  {4.998f, 4.998f, 0}, {0, 0, 1}, kFar, all, byDefault,  "wall",    9.5f},
        {"a controller from outside",    {0, 0, -10},  {0, 0, 1},  kFar, all,     byDefault,            "shooter", 4.5f},
        {"front face of a mesh",         {3, 0, 0},    {0, -1, 0}, kFar, all,     byDefault,            "floor",   20},
        {"back face of a mesh",          {3, -21, 0},  {0, 1, 0},  kFar, all,     byDefault,            "",        0},
        {"zero direction",               {0, 0, 0},    {0, 0, 0},  kFar, all,     byDefault,            "",        0},
        {"origin not a number",          {nan, 0, 0},  {0, 0, 1},  kFar, all,     byDefault,            "",        0},
    };
    // clang-format on
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto hit = world.raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(nameOf(hit), c.expected);
        // Skips the misses, among them the zero direction, which could not be normalised below.
        if (hit && *c.expected) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
            glm::vec3 unit = glm::normalize(c.direction);
            EXPECT_NEAR(glm::length(hit->point - (c.origin + unit * c.distance)), 0, 1e-3f);
            // The targets in the table are met head-on, so the normal points straight back along
            // the ray.
            EXPECT_NEAR(glm::dot(hit->normal, unit), -1, 1e-3f);
        }
    }
}

TEST_F(Queries, RaycastAllGivesEveryColliderOnceNearestFirst) {
    // Starts inside the shooter's capsule, which is therefore absent from the list. From z = -5
    // the faces at 4, 9.5 and 19.5 are 9, 14.5 and 24.5 away.
    auto hits = world.raycastAll({0, 0, -5}, {0, 0, 1});
    EXPECT_EQ(names(hits), (std::vector<std::string>{"zone", "wall", "enemy"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 9, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 14.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 24.5f, 1e-3f);

    EXPECT_EQ(names(world.raycastAll({0, 0, -5}, {0, 0, 1}, kFar, LayerMask::everything(),
                                     TriggerMode::Ignore)),
              (std::vector<std::string>{"wall", "enemy"}));
    // The zone contains the start, and the ray ends at z = 15, short of the enemy at 19.5.
    EXPECT_EQ(names(world.raycastAll({0, 0, 5}, {0, 0, 1}, 10)),
              (std::vector<std::string>{"wall"}));
}

TEST_F(Queries, PenetratingShotCastAgainFromEachHitReachesWhatIsBehind) {
    std::vector<std::string> path;
    glm::vec3 from(0, 0, 0);
    float range = 100;
    // The limit of ten casts ends the test even if a cast kept finding the same wall at distance
    // 0.
    for (int cast = 0; cast < 10 && range > 0; ++cast) {
        auto hit =
            world.raycast(from, {0, 0, 1}, range, LayerMask::everything(), TriggerMode::Ignore);
        if (!hit)
            break;
        path.push_back(hit->object().name());
        // Going on from the point of entry works because a start on a face counts as inside, so
        // the same wall is not hit twice. The range shrinks with it: 100 - 9.5 = 90.5, then 90.5 -
        // 10 = 80.5, and the third cast finds nothing.
        from = hit->point;
        range -= hit->distance;
    }
    EXPECT_EQ(path, (std::vector<std::string>{"wall", "enemy"}));
}

TEST_F(Queries, TriggerDefaultFollowsTheWorldSetting) {
    // Changes what TriggerMode::Default means for this world. An explicit mode still wins, and
    // overlaps follow the setting as rays do.
    world.setQueriesHitTriggers(false);
    EXPECT_EQ(nameOf(world.raycast({0, 0, 0}, {0, 0, 1})), "wall");
    EXPECT_EQ(nameOf(world.raycast({0, 0, 0}, {0, 0, 1}, kFar, LayerMask::everything(),
                                   TriggerMode::Collide)),
              "zone");
    EXPECT_TRUE(world.overlapSphere({0, 0, 5}, 0.5f).empty());
}

TEST_F(Queries, LinecastStopsAtItsEnd) {
    // The zone's face is at z = 4, just past the end of this line.
    EXPECT_EQ(nameOf(world.linecast({0, 0, 0}, {0, 0, 3.9f})), "");
    auto hit = world.linecast({0, 0, 0}, {0, 0, 12});
    EXPECT_EQ(nameOf(hit), "zone");
    EXPECT_EQ(
        nameOf(world.linecast({0, 0, 0}, {0, 0, 12}, LayerMask::everything(), TriggerMode::Ignore)),
        "wall");
    // Start and end are the same, so there is no direction to cast in and nothing is found.
    EXPECT_EQ(nameOf(world.linecast({1, 1, 1}, {1, 1, 1})), "");
}

// One sweep along +Z and its answer. `size` serves both shapes, and `orientation` is used by boxes
// alone.
struct SweepCase {
    const char* label;
    bool box;
    glm::vec3 origin;
    float size; // sphere radius or box half extent
    glm::quat orientation;
    TriggerMode triggers;
    const char* expected;
    float distance;
};

TEST_F(Queries, SingleSweepsSkipWhatTheyStartIn) {
    const glm::quat none(1, 0, 0, 0);
    // Turned by 45 degrees a box leads with an edge: its reach grows from 0.5 to sqrt(0.5), about
    // 0.707, so from z = 3 it touches the zone after 0.293.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    const TriggerMode byDefault = TriggerMode::Default;
    // clang-format off
    const SweepCase cases[] = {
        {"sphere hits the trigger",        false, {0, 0, 0},    0.5f, none,   byDefault,           "zone", 3.5f},
        {"sphere ignores it",              false, {0, 0, 0},    0.5f, none,   TriggerMode::Ignore, "wall", 9},
        {"sphere of no size is a ray",     false, {0, 0, 0},    0,    none,   byDefault,           "zone", 4},
        {"sphere starting in the trigger", false, {0, 0, 4.2f}, 0.5f, none,   byDefault,           "wall", 4.8f},
        {"box starting in the trigger",    true,  {0, 0, 3.8f}, 0.5f, none,   byDefault,           "wall", 5.2f},
        {"box turned 45 degrees",          true,  {0, 0, 3},    0.5f, turned, byDefault,           "zone", 1 - std::sqrt(0.5f)},
    };
    // clang-format on
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Box and sphere share the direction, the range and the mask, so a difference in the
        // result comes from the shape or the case.
        auto hit = c.box ? world.boxCast(c.origin, glm::vec3(c.size), {0, 0, 1}, c.orientation,
                                         kFar, LayerMask::everything(), c.triggers)
                         : world.sphereCast(c.origin, c.size, {0, 0, 1}, kFar,
                                            LayerMask::everything(), c.triggers);
        EXPECT_EQ(nameOf(hit), c.expected);
        if (hit) {
            // Box corners are rounded by the collision margin.
            EXPECT_NEAR(hit->distance, c.distance, 5e-3f);
            // The normal belongs to the surface that was hit, so it faces the sweep even when a
            // turned box touches with its edge.
            EXPECT_NEAR(hit->normal.z, -1, 1e-2f);
        }
    }
}

TEST_F(Queries, SweepsOfAllReportWhatTheyStartInAtDistanceZero) {
    // The melee box starts overlapping the zone: distance 0, the zone's point nearest the box
    // centre, the normal against the strike.
    auto hits = world.boxCastAll({0, 0, 3.8f}, glm::vec3(0.5f), {0, 0, 1}, glm::quat(1, 0, 0, 0));
    // Unlike the single sweep from the same place, the zone is in the list, and in front because
    // of its distance 0.
    ASSERT_EQ(names(hits), (std::vector<std::string>{"zone", "wall", "enemy"}));
    EXPECT_EQ(hits[0].distance, 0);
    // The box's centre is at 3.8, outside the zone, so the nearest point is on the face at z = 4.
    EXPECT_NEAR(glm::length(hits[0].point - glm::vec3(0, 0, 4)), 0, 1e-3f);
    EXPECT_EQ(hits[0].normal, glm::vec3(0, 0, -1));
    // The rest are ordinary hits: 9.5 - 0.5 - 3.8 = 5.2 for the wall and 19.5 - 0.5 - 3.8 = 15.2
    // for the enemy.
    EXPECT_NEAR(hits[1].distance, 5.2f, 2e-3f);
    EXPECT_NEAR(hits[2].distance, 15.2f, 2e-3f);

    // A centre inside the collider is its own nearest point.
    auto spheres = world.sphereCastAll({0, 0, 4.2f}, 0.5f, {0, 0, 1});
    ASSERT_EQ(names(spheres), (std::vector<std::string>{"zone", "wall", "enemy"}));
    EXPECT_NEAR(glm::length(spheres[0].point - glm::vec3(0, 0, 4.2f)), 0, 1e-3f);
    EXPECT_NEAR(spheres[1].distance, 4.8f, 2e-3f);
    EXPECT_NEAR(spheres[2].distance, 14.8f, 2e-3f);

    // Mask and trigger mode also apply to what the sweep starts in: the zone goes as a trigger and
    // the enemy by its layer.
    EXPECT_EQ(
        names(world.boxCastAll({0, 0, 3.8f}, glm::vec3(0.5f), {0, 0, 1}, glm::quat(1, 0, 0, 0),
                               kFar, LayerMask::of({0}), TriggerMode::Ignore)),
        (std::vector<std::string>{"wall"}));
}

TEST_F(Queries, OverlapsListTouchingCollidersInCreationOrder) {
    const LayerMask all = LayerMask::everything();
    // The sphere lies wholly inside the zone and touches none of its faces, yet counts as
    // overlapping.
    EXPECT_EQ(names(world.overlapSphere({0, 0, 5}, 0.5f)), (std::vector<std::string>{"zone"}));
    EXPECT_TRUE(world.overlapSphere({0, 0, 5}, 0.5f, all, TriggerMode::Ignore).empty());
    // From z = 9 a radius of 1 reaches past the wall's face at 9.5, while 0.4 ends at 9.4.
    EXPECT_EQ(names(world.overlapSphere({0, 0, 9}, 1)), (std::vector<std::string>{"wall"}));
    EXPECT_TRUE(world.overlapSphere({0, 0, 9}, 0.4f).empty());
    // Covers z from 9 to 21: the wall and the enemy are in reach, and the zone, ending at 6, is
    // not.
    EXPECT_EQ(names(world.overlapSphere({0, 0, 15}, 6)),
              (std::vector<std::string>{"wall", "enemy"}));
    EXPECT_EQ(names(world.overlapSphere({0, 0, 15}, 6, LayerMask::of({kEnemyLayer}))),
              (std::vector<std::string>{"enemy"}));
    // Half a length of 2 spans 5.75 to 9.75 and touches both neighbours. With 1.5 it is 6.25 to
    // 9.25, which fits into the gap between them.
    EXPECT_EQ(names(world.overlapBox({0, 0, 7.75f}, {0.5f, 0.5f, 2})),
              (std::vector<std::string>{"zone", "wall"}));
    EXPECT_TRUE(world.overlapBox({0, 0, 7.75f}, {0.5f, 0.5f, 1.5f}).empty());

    // The yes-or-no form obeys the same trigger rules, and a radius that is not a number counts as
    // no overlap.
    EXPECT_TRUE(world.checkSphere({0, 0, 5}, 0.5f));
    EXPECT_FALSE(world.checkSphere({0, 0, 5}, 0.5f, all, TriggerMode::Ignore));
    EXPECT_FALSE(world.checkSphere({0, 0, 5}, std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(Queries, DisabledDestroyedAndMovedCollidersAreSeenAsTheyAreNow) {
    auto wall = Ref<BoxCollider>(rt.activeScene().find("wall")->getComponent<BoxCollider>());
    // Leaves the zone out, so the answer tells whether the wall stands in the way or the enemy
    // behind it is seen.
    auto ignoreTriggers = [&] {
        return nameOf(world.raycast({0, 0, 0}, {0, 0, 1}, kFar, LayerMask::everything(),
                                    TriggerMode::Ignore));
    };
    // No step runs between the switch and the ray: enabling and disabling take effect at once.
    wall->setEnabled(false);
    EXPECT_EQ(ignoreTriggers(), "enemy");
    wall->setEnabled(true);
    EXPECT_EQ(ignoreTriggers(), "wall");

    // Destroyed objects read as absent at once, before their teardown at the end of the frame.
    rt.destroy(wall->object());
    EXPECT_EQ(ignoreTriggers(), "enemy");

    // A collider follows its object from the next frame (or a sync) on.
    rt.activeScene().find("enemy")->transform().setPosition({0, 0, 30});
    world.syncTransforms();
    auto hit =
        world.raycast({0, 0, 0}, {0, 0, 1}, kFar, LayerMask::everything(), TriggerMode::Ignore);
    ASSERT_EQ(nameOf(hit), "enemy");
    // The enemy's centre is at 30 and its radius 0.5.
    EXPECT_NEAR(hit->distance, 29.5f, 1e-3f);
    rt.activeScene().find("zone")->transform().setPosition({0, 0, 2});
    steps(1);
    // The zone now spans z = 1 to 3. This time a frame carried the move into the world, without a
    // sync by hand.
    EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1})->distance, 1, 1e-3f);
}

TEST_F(Queries, EachColliderOfABodyIsHitOnItsOwn) {
    auto& crate = object("crate", {0, 5, 0});
    crate.addComponent<Rigidbody>().setUseGravity(false);
    // The colliders sit on child objects, so a hit can name the part while the body belongs to the
    // parent.
    for (auto [name, x] : {std::pair{"left", -1.0f}, std::pair{"right", 1.0f}}) {
        auto& part = rt.createObject(name, &crate);
        part.transform().setLocalPosition({x, 0, 0});
        part.addComponent<BoxCollider>().setSize(glm::vec3(1));
    }
    auto hits = world.raycastAll({-5, 5, 0}, {1, 0, 0}, 10);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"left", "right"}));
    ASSERT_EQ(hits.size(), 2u);
    // The right box begins at x = 0.5, 5.5 from the start at -5.
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
    // Leads from the child that was hit up to the body on its parent.
    EXPECT_EQ(hits[0].rigidbody(), crate.getComponent<Rigidbody>());
    // The sphere reaches from x = 0.8 to 1.2, so the left part of the same body must stay out.
    EXPECT_EQ(names(world.overlapSphere({1, 5, 0}, 0.2f)), (std::vector<std::string>{"right"}));
}

// Extents are half sizes after scaling: the box of (2, 4, 6) has (1, 2, 3), and scaled by (2, 1,
// 0.5) it has (2, 2, 1.5). A sphere stays round and takes the largest axis, 0.5 * 3 = 1.5. A
// capsule or cylinder turned to another axis takes its long half with it.
TEST_F(Queries, CollidersTakeTheirObjectsPoseAndScale) {
    struct Case {
        const char* label;
        // Adds the collider under test, so that one loop can check different types through their
        // common base.
        std::function<void(SceneObject&)> add;
        glm::vec3 scale;
        glm::vec3 extents;
    };
    const Case cases[] = {
        {"box",
         [](SceneObject& o) {
             o.addComponent<BoxCollider>().setSize({2, 4, 6});
         },
         {1, 1, 1},
         {1, 2, 3}},
        {"scaled box",
         [](SceneObject& o) {
             o.addComponent<BoxCollider>().setSize({2, 4, 6});
         },
         {2, 1, 0.5f},
         {2, 2, 1.5f}},
        {"sphere, largest scale",
         [](SceneObject& o) { o.addComponent<SphereCollider>(); },
         {1, 3, 1},
         {1.5f, 1.5f, 1.5f}},
        {"capsule along X",
         [](SceneObject& o) { o.addComponent<CapsuleCollider>().setDirection(Axis::X); },
         {1, 1, 1},
         {1, 0.5f, 0.5f}},
        {"cylinder along Z",
         [](SceneObject& o) { o.addComponent<CylinderCollider>().setDirection(Axis::Z); },
         {1, 1, 1},
         {0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Far from the fixture's own objects, the nearest of which end at x = 20.
        auto& o = object(c.label, {100, 0, 0});
        o.transform().setLocalScale(c.scale);
        c.add(o);
        // Read without a step, so the bounds have to reflect the pose and scale of this moment.
        Bounds b = o.getComponent<Collider>()->bounds();
        EXPECT_NEAR(glm::length(b.center() - glm::vec3(100, 0, 0)), 0, 1e-4f);
        EXPECT_NEAR(glm::length(b.extents() - c.extents), 0, 1e-3f);
        // Twice the extent along X lies outside the shape, so its nearest point is on the surface
        // at 100 plus the extent. The centre, being inside, is its own nearest point.
        glm::vec3 outside(100 + 2 * c.extents.x, 0, 0);
        EXPECT_NEAR(o.getComponent<Collider>()->closestPoint(outside).x, 100 + c.extents.x, 1e-3f);
        EXPECT_EQ(o.getComponent<Collider>()->closestPoint({100, 0, 0}), glm::vec3(100, 0, 0));
        rt.destroy(o);
        steps(1);
    }
}

// A mesh is judged as a whole: one bad index or vertex, or a leftover index, makes the collider
// empty instead of dropping a single triangle. The message gives the first reason found.
TEST_F(Queries, UnusableMeshesAreReportedAndCollideWithNothing) {
    struct Case {
        const char* problem;
        std::vector<glm::vec3> vertices;
        std::vector<uint32_t> indices;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<glm::vec3> square{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    const Case cases[] = {
        {"it has no triangles", square, {}},
        {"4 indices is not a whole number of triangles", square, {0, 1, 2, 3}},
        {"index 2 is 7, but there are 4 vertices", square, {0, 1, 7}},
        {"vertex 1 is not a finite point", {{0, 0, 0}, {nan, 0, 0}, {1, 0, 0}}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        // Earlier cases logged lines with the same prefix, and the count below is for this case
        // alone.
        logs.clear();
        auto mesh = std::make_shared<TriangleMesh>(TriangleMesh{c.vertices, c.indices});
        auto& o = object("bad", {50, 0, 0});
        o.addComponent<MeshCollider>().setMesh(mesh);
        EXPECT_TRUE(logs.contains(std::string("[Physics] Mesh collider on 'bad' collides with "
                                              "nothing: ") +
                                  c.problem));
        // One report per mesh, not one for each bad value or each later query.
        EXPECT_EQ(logs.count("[Physics]"), 1u);
        // Goes straight through the spot where the mesh would be. The fixture's floor is out of
        // reach, as it ends at x = 20.
        EXPECT_FALSE(world.raycast({50, 5, 0}, {0, -1, 0}, 10));
        rt.destroy(o);
        steps(1);
    }
}

} // namespace
