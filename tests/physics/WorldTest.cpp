/*
 * Checks with ray queries and a journal of trigger events that physics worlds stay separate for
 * each scene and that layer changes reach both queries and contact pairs. The fixture supplies the
 * runtime, a world, shape helpers and stepping.
 */
#include "PhysicsFixture.h"
#include "platform/core/SceneManager.h"
#include "support/Must.h"

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

using Worlds = PhysicsTest;

// Looks along +z and returns the name of the object hit, or an empty string on a miss, so a failed
// comparison prints what was found.
std::string firstHit(World& w, const glm::vec3& from) {
    auto hit = w.raycast(from, {0, 0, 1});
    return hit ? hit->object().name() : "";
}

TEST_F(Worlds, EachSceneHasItsOwnWorldAndKeptObjectsGoWithTheirScene) {
    auto wallAt = [](const char* name, float z) {
        // Captures by value because the function runs later, when the scene loads, after wallAt
        // has returned.
        return [=](Scene& s) {
            SceneObject& o = s.createObject(name);
            o.transform().setPosition({0, 0, z});
            o.addComponent<BoxCollider>();
        };
    };
    rt.scenes().addToBuild("A", wallAt("wall A", 10));
    rt.scenes().addToBuild("B", wallAt("wall B", 20));
    Scene& a = rt.scenes().loadScene("A");
    EXPECT_EQ(firstHit(World::of(a), {0, 0, 0}), "wall A");

    SceneObject& keeper = rt.createObject("keeper");
    keeper.transform().setPosition({0, 0, 5});
    keeper.addComponent<SphereCollider>();
    rt.scenes().keepAcrossScenes(keeper);
    Scene& b = rt.scenes().loadScene("B");
    steps(1);

    // The keeper stands at z = 5 and the wall at 20, so a keeper in B's world would be hit first.
    EXPECT_EQ(firstHit(World::of(b), {0, 0, 0}), "wall B");
    ASSERT_NE(keeper.scene(), &b);
    EXPECT_EQ(firstHit(World::of(*keeper.scene()), {0, 0, 0}), "keeper");
    EXPECT_EQ(Testing::must(keeper.getComponent<Collider>(), "the collider").world(),
              &World::of(*keeper.scene()));
}

TEST_F(Worlds, LayerChangesTakeEffectForQueriesAndPairs) {
    auto& volume = box("volume", {0, 0, 0}, {4, 4, 4}, true);
    record(volume);
    auto& visitor = sphere("visitor", {0, 0, 0}, 0.5f);
    // Nothing is on layer 3 yet, so switching off the pair 0 and 3 does not stop the enter event
    // below.
    world.setLayerCollision(0, 3, false);
    steps(1);
    visitor.transform().setPosition({0, 0, 0.1f});
    steps(1);
    ASSERT_EQ(journal, (std::vector<std::string>{"volume enter visitor"}));

    EXPECT_FALSE(world.raycast({0, 0, -5}, {0, 0, 1}, 10, LayerMask::of({3}), TriggerMode::Ignore));
    visitor.setLayer(3);
    // The ray that just missed now hits with no step in between: queries see a new layer at once.
    auto hit = world.raycast({0, 0, -5}, {0, 0, 1}, 10, LayerMask::of({3}), TriggerMode::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "visitor");

    journal.clear();
    // Pairs are updated by stepping. The visitor has not moved, so the exit comes from its layer
    // alone.
    steps(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"volume exit visitor"}));
}

} // namespace
