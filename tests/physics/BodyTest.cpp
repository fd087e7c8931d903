/*
 * Drops, pushes, drags and blasts unit crates and compound bodies in a stepped world and compares
 * the outcome with hand-computed motion. The fixture lays a ground slab first, and tests then add
 * bodies, advance the world at 50 steps a second and read positions, velocities, sleep state, rays
 * or the shared journal of callbacks. Loops over cases destroy their body and step once before the
 * next one is made, so that two of them never share a spot.
 */
#include "PhysicsFixture.h"

#include <algorithm>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

class Bodies : public PhysicsTest {
protected:
    // One metre thick and centred at -0.5, so its top is at y = 0 and a unit crate rests with its
    // centre at 0.5.
    Bodies() { ground = &box("ground", {0, -0.5f, 0}, {40, 1, 40}); }

    Rigidbody& crate(const std::string& name, const glm::vec3& position, float mass = 1) {
        auto& o = box(name, position, glm::vec3(1));
        auto& body = o.addComponent<Rigidbody>();
        body.setMass(mass);
        return body;
    }

    SceneObject* ground = nullptr;
};

TEST_F(Bodies, FallsUnderGravityLandsWithACollisionAndFallsAsleep) {
    Rigidbody& body = crate("crate", {0, 10, 0});
    auto& onCrate = record(body.object());
    // The ground's recorder matters for the journal alone, which shows both sides being told and
    // in which order.
    record(*ground);

    // One second of fall: 4.905 m by formula, about 5.0 m when summed in 50 steps, which the
    // tolerance allows. The crate is then near y = 5, so no contact may be in the journal.
    steps(50);
    EXPECT_NEAR(body.transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(body.velocity().y, -9.81f, 0.05f);
    EXPECT_TRUE(journal.empty());

    steps(250);
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(body.isSleeping());
    // Exactly one entry per side: a bounce that parted the two would add an exit and a second
    // enter.
    EXPECT_EQ(journal, (std::vector<std::string>{"ground collisionEnter crate",
                                                 "crate collisionEnter ground"}));
    ASSERT_EQ(onCrate.collisions.size(), 1u);
    const Collision& hit = onCrate.collisions[0];
    EXPECT_EQ(hit.collider->object().name(), "ground");
    // The ground has a collider but no body, so this reference is empty.
    EXPECT_FALSE(hit.rigidbody);
    // The drop is 9.5 m, from 10 to the rest height of 0.5, which gives about 13.7 m/s.
    EXPECT_LT(hit.relativeVelocity.y, -12); // about sqrt(2 g h) on impact
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f); // from the ground towards the crate

    body.addForce({0, 0, 1}, ForceMode::Impulse);
    EXPECT_FALSE(body.isSleeping());
}

TEST_F(Bodies, ForceModesChangeTheVelocityByTheirRules) {
    struct Case {
        ForceMode mode;
        float atOnce;    // velocity right after the call
        float afterStep; // and after one step
    };
    // Mass 2, a push of 10 along X, one step of 1/50 s.
    for (Case c : {Case{ForceMode::Force, 0, 0.1f}, Case{ForceMode::Acceleration, 0, 0.2f},
                   Case{ForceMode::Impulse, 5, 5}, Case{ForceMode::VelocityChange, 10, 10}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody& body = crate("crate", {0, 5, 0}, 2);
        body.setUseGravity(false);
        // Force and Acceleration wait for the step: 10 / 2 * 0.02 = 0.1 and, without the mass, 10
        // * 0.02 = 0.2. Impulse and VelocityChange act at once: 10 / 2 = 5 and 10.
        body.addForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(body.velocity().x, c.atOnce, 1e-4f);
        steps(1);
        EXPECT_NEAR(body.velocity().x, c.afterStep, 1e-4f);
        EXPECT_NEAR(body.velocity().y, 0, 1e-6f);
        rt.destroy(body.object());
        steps(1);
    }
}

TEST_F(Bodies, DragAndExplosionsFollowTheirFormulas) {
    Rigidbody& sliding = crate("sliding", {0, 20, 0});
    sliding.setUseGravity(false);
    sliding.setDrag(5);
    sliding.setVelocity({10, 0, 0});
    steps(1);
    // Drag divides: 10 / 1.1 = 9.091. Multiplying by 1 - 0.1 would give 9, well outside the
    // tolerance.
    EXPECT_NEAR(sliding.velocity().x, 10 / (1 + 5 * kStep), 1e-3f);

    struct Case {
        float distance;
        float speed;
    };
    // The push falls off linearly to nothing at radius 8: 10 * (1 - 2/8) = 7.5, 10 * (1 - 6/8) =
    // 2.5, and 9 lies outside. At mass 1 the impulse equals the speed.
    for (Case c : {Case{2, 7.5f}, Case{6, 2.5f}, Case{9, 0}}) {
        SCOPED_TRACE(c.distance);
        Rigidbody& body = crate("pushed", {c.distance, 40, 0});
        body.setUseGravity(false);
        body.addExplosionForce(10, {0, 40, 0}, 8, 0, ForceMode::Impulse);
        EXPECT_NEAR(body.velocity().x, c.speed, 1e-4f);
        EXPECT_NEAR(body.velocity().y, 0, 1e-4f);
        rt.destroy(body.object());
        steps(1);
    }
}

TEST_F(Bodies, KinematicBodiesFollowTheirObjectAndPushTheOthers) {
    Rigidbody& pusher = crate("pusher", {-3, 0.5f, 0});
    pusher.setKinematic(true);
    Rigidbody& pushed = crate("pushed", {0, 0.5f, 0});
    steps(10);
    // A kinematic body takes its motion from its object, so even a direct change of velocity
    // leaves it at zero.
    pusher.addForce({0, 100, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(pusher.velocity(), glm::vec3(0));

    for (int i = 0; i < 50; ++i) {
        pusher.transform().translate({0.05f, 0, 0});
        steps(1);
    }
    // 50 moves of 0.05 lead from -3 to -0.5 exactly, as the contact must not hold the pusher back.
    // Its front face is then at x = 0, so the pushed crate's centre has to be near 0.5 or beyond.
    EXPECT_NEAR(pusher.transform().position().x, -0.5f, 1e-4f);
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-4f);
    EXPECT_GT(pushed.transform().position().x, 0.45f);
    auto hit = world.raycast({-5, 0.5f, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "pusher");
}

TEST_F(Bodies, ObjectMovedByCodeTakesItsBodyAlong) {
    Rigidbody& body = crate("crate", {0, 0.5f, 0});
    steps(200);
    ASSERT_TRUE(body.isSleeping());
    // Writing the transform has to reach the simulation and wake the sleeping body; otherwise it
    // would hang at y = 3.
    body.transform().setPosition({5, 3, 0});
    steps(1);
    EXPECT_NEAR(body.transform().position().x, 5, 1e-4f);
    EXPECT_LT(body.transform().position().y, 3);
    EXPECT_FALSE(body.isSleeping());
}

TEST_F(Bodies, RefusesAMassThatIsNotPositive) {
    Rigidbody& body = crate("crate", {0, 5, 0}, 3);
    body.setMass(0);
    body.setMass(-1);
    EXPECT_EQ(body.mass(), 3);
    // Each refused call logs its own line, and the mass set before stays.
    EXPECT_EQ(logs.count("[Physics] Rigidbody on 'crate' refused mass"), 2u);
}

TEST_F(Bodies, CollidersBelowABodyMoveAsOne) {
    auto& dumbbell = object("dumbbell", {0, 4, 0});
    auto& body = dumbbell.addComponent<Rigidbody>();
    for (auto [name, x] : {std::pair{"left", -1.0f}, std::pair{"right", 1.0f}}) {
        auto& end = rt.createObject(name, &dumbbell);
        end.transform().setLocalPosition({x, 0, 0});
        end.addComponent<BoxCollider>();
    }
    // A trigger below the body follows it without adding to it.
    auto& sensor = rt.createObject("sensor", &dumbbell);
    sensor.addComponent<SphereCollider>().setTrigger(true);
    // The trigger is missing from the body's list but counts in the world: ground, left, right and
    // sensor make 4. It still names the body as the one it is attached to.
    EXPECT_EQ(body.colliders().size(), 2u);
    EXPECT_EQ(world.colliderCount(), 4u);
    EXPECT_EQ(sensor.getComponent<Collider>()->attachedRigidbody(), &body);

    steps(200);
    EXPECT_NEAR(dumbbell.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::dot(dumbbell.transform().up(), glm::vec3(0, 1, 0)), 1, 1e-3f);
    // At x = 0 the ray passes between the boxes, which begin at x = -0.5 and 0.5, and meets the
    // sensor's top at 0.5 + 0.5 = 1.
    auto hit = world.raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object().name(), "sensor");
    EXPECT_NEAR(hit->point.y, 1.0f, 0.03f);
    EXPECT_EQ(world.raycast({1, 5, 0}, {0, -1, 0}, 10)->object().name(), "right");

    // Switched off and on again, the body gathers its colliders anew.
    dumbbell.setActive(false);
    EXPECT_EQ(world.raycast({1, 5, 0}, {0, -1, 0}, 10)->object().name(), "ground");
    // Just the ground is left: an inactive parent takes the colliders of its children out of the
    // world too.
    EXPECT_EQ(world.colliderCount(), 1u);
    dumbbell.setActive(true);
    EXPECT_EQ(body.colliders().size(), 2u);
    EXPECT_EQ(world.raycast({1, 5, 0}, {0, -1, 0}, 10)->object().name(), "right");
}

TEST_F(Bodies, IgnoredPairsPassThroughEachOtherBothWays) {
    auto& thrower = object("thrower", {0, 0.05f, 0});
    auto& cc = thrower.addComponent<CharacterController>();
    cc.setCenter({0, 1, 0});
    auto& grenade = sphere("grenade", {0, 3, 0}, 0.1f);
    auto& body = grenade.addComponent<Rigidbody>();
    // Set before the first step, so the pair never gets to touch.
    world.ignoreCollision(cc, *grenade.getComponent<Collider>());

    // Dropped on the thrower's head, it falls through to the ground.
    steps(100);
    EXPECT_NEAR(grenade.transform().position().y, 0.1f, 0.02f);
    // A ball may still creep a little instead of sleeping, so a very low speed is accepted as
    // rest.
    EXPECT_TRUE(body.isSleeping() || glm::length(body.velocity()) < 0.05f);

    // And the thrower walks through it.
    for (int i = 0; i < 10; ++i)
        cc.move({0, -0.05f, 0.1f});
    // The full 10 * 0.1 is covered, though the grenade lies at his feet.
    EXPECT_NEAR(thrower.transform().position().z, 1, 1e-3f);

    // Without the ignore, the next one lands on his head.
    auto& second = sphere("second", {0, 3, 1}, 0.1f);
    second.addComponent<Rigidbody>();
    // 0.8 s is enough to fall from 3 to the ground, about 0.77 s, so a height above 1.9 means
    // something held the ball up.
    steps(40);
    EXPECT_GT(second.transform().position().y, 1.9f);
}

} // namespace
