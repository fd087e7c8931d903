/*
 * Walks a character controller over flat ground, against walls, stairs, slopes and a ceiling, and
 * checks where it stops, what it reports and how fast it says it went. The fixture places the
 * player slightly above the ground, so most tests call settle() first to stand him on it. Motion
 * comes from cc->move() alone, with a fixed fall added by the caller, while steps() supplies the
 * frame time that velocities are divided by. Expected positions are worked out from the faces of
 * the boxes, the radius and the skin width.
 */
#include "PhysicsFixture.h"

#include <cmath>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

constexpr float kGravityStep = -0.1f; // what a move adds downwards each frame

// Flat ground with its top at y = 0 and a player standing at the origin: height 1.8, radius 0.4,
// step offset 0.3, slope limit 45 degrees.
class Controller : public PhysicsTest {
protected:
    Controller() {
        box("ground", {0, -0.5f, 0}, {60, 1, 60});
        player = &object("player", {0, 0.1f, 0});
        cc = &player->addComponent<CharacterController>();
        cc->setHeight(1.8f);
        cc->setRadius(0.4f);
        // Half the height, so that the object's position is at the feet.
        cc->setCenter({0, 0.9f, 0});
        cc->setStepOffset(0.3f);
        cc->setSlopeLimit(45);
        steps(1); // a frame of time, for the velocities
    }

    // Lowers the player until he stands, in at most ten moves, so he has to start less than about
    // a metre up. No time passes here.
    void settle() {
        for (int i = 0; i < 10 && !cc->isGrounded(); ++i)
            cc->move({0, kGravityStep, 0});
        ASSERT_TRUE(cc->isGrounded());
    }
    // One move per frame along `direction`, `length` each, with the fall of gravity.
    void walk(const glm::vec3& direction, int frames, float length = 0.05f) {
        for (int i = 0; i < frames; ++i) {
            // The fall is added after the direction is scaled, so the horizontal part keeps its
            // full length.
            cc->move(glm::normalize(direction) * length + glm::vec3(0, kGravityStep, 0));
            steps(1);
        }
    }
    glm::vec3 feet() const { return player->transform().position(); }

    SceneObject* player = nullptr;
    CharacterController* cc = nullptr;
};

TEST_F(Controller, FallsLandsAndIsGroundedOnlyOnTheGround) {
    player->transform().setPosition({0, 3, 0});
    CollisionFlags flags = cc->move({0, kGravityStep, 0});
    EXPECT_TRUE(flags.none());
    EXPECT_FALSE(cc->isGrounded());
    // -0.1 in a frame of 0.02 s is -5 m/s.
    EXPECT_NEAR(cc->velocity().y, kGravityStep / kStep, 1e-3f);

    // 3 m at 0.1 per move takes about 30 moves; the limit of 40 ends the loop if the ground is
    // missed.
    for (int i = 0; i < 40 && !cc->isGrounded(); ++i)
        flags = cc->move({0, kGravityStep, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(flags.below());
    EXPECT_FALSE(flags.sides() || flags.above());
    // The capsule comes to rest one skin width above the surface, not on it.
    EXPECT_NEAR(feet().y, cc->skinWidth(), 5e-3f);
}

TEST_F(Controller, SlidesAlongAWallItWalksInto) {
    box("wall", {1.5f, 1, 0}, {1, 2, 60});
    settle();
    bool sides = false;
    for (int i = 0; i < 50; ++i) {
        // Collected over the whole walk, because the first moves are still in the open.
        sides |= cc->move(glm::vec3(0.1f, kGravityStep, 0.1f)).sides();
        steps(1);
    }
    EXPECT_TRUE(sides);
    // The wall's face is at x = 1, so the axis may come no nearer than the radius, x = 0.6, and
    // has to stop within two skin widths of that.
    EXPECT_LE(feet().x, 1.0f - 0.4f);
    EXPECT_GT(feet().x, 1.0f - 0.4f - 2 * cc->skinWidth());
    // The motion along the wall is kept in full.
    EXPECT_NEAR(feet().z, 50 * 0.1f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Controller, ClimbsStepsUpToTheStepOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    for (Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.29f, true}, Case{0.35f, false},
                   Case{0.6f, false}}) {
        SCOPED_TRACE(c.height);
        // The front of the stair is at z = 6 - 5 = 1 and its top at the height of the case.
        auto& stair = box("stair", {0, c.height / 2, 6}, {4, c.height, 10});
        player->transform().setPosition({0, 0.1f, 0});
        settle();
        // 60 frames of 0.05 are 3 m: a climber ends near z = 3, while a blocked player is held at
        // 1 - 0.4 = 0.6.
        walk({0, 0, 1}, 60);
        if (c.climbs) {
            EXPECT_NEAR(feet().y, c.height + cc->skinWidth(), 0.01f);
            EXPECT_GT(feet().z, 2.5f);
        } else {
            EXPECT_NEAR(feet().y, cc->skinWidth(), 0.01f);
            EXPECT_LT(feet().z, 1.0f - 0.4f);
        }
        EXPECT_TRUE(cc->isGrounded());
        rt.destroy(stair);
        steps(1);
    }
}

TEST_F(Controller, WalksUpSlopesWithinTheLimitAndNotSteeperOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{20, true}, Case{40, true}, Case{50, false}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        // A ramp whose top face rises along +Z from the ground at z = 2.
        float a = glm::radians(c.degrees);
        // Unit vectors up along the slope and out of its top face, for an angle `a` above the
        // horizontal.
        glm::vec3 upSlope(0, std::sin(a), std::cos(a));
        glm::vec3 normal(0, std::cos(a), -std::sin(a));
        // The centre lies half the length (10) up the slope and half the thickness (0.5) under the
        // surface, which puts the lower edge of the top face at z = 2 on the ground.
        auto& ramp = box("ramp", glm::vec3(0, 0, 2) + upSlope * 10.0f - normal * 0.5f, {4, 1, 20});
        // A negative turn about X lifts the +Z end.
        ramp.transform().setRotation(glm::angleAxis(-a, glm::vec3(1, 0, 0)));
        player->transform().setPosition({0, 0.1f, 0});
        settle();
        // 4 m of walking, about half of it before the ramp begins.
        walk({0, 0, 1}, 80);
        if (c.climbs) {
            EXPECT_GT(feet().y, 0.5f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_LT(feet().y, 0.05f);
            EXPECT_LT(feet().z, 2.0f);
        }
        rt.destroy(ramp);
        steps(1);
    }
}

TEST_F(Controller, ReportsTheCeilingAndEachTouchedColliderOncePerMove) {
    box("ceiling", {0, 2.5f, 0}, {4, 0.6f, 4});
    box("wall", {1.5f, 1, 0}, {1, 2, 4});
    auto& recorder = record(*player);
    settle();
    // Drops the ground hits from settling, so the list below covers two moves.
    recorder.controllerHits.clear();

    // The ceiling's underside is at 2.2 and the head at about 1.8, so a rise of 0.5 is cut short;
    // the wall's face at x = 1 stops the side.
    CollisionFlags flags = cc->move({0.6f, 0.5f, 0});
    EXPECT_TRUE(flags.above());
    EXPECT_TRUE(flags.sides());
    EXPECT_LE(feet().y + 1.8f, 2.2f);
    EXPECT_LE(feet().x, 0.6f);

    flags = cc->move({0.3f, -1, 0});
    EXPECT_TRUE(flags.sides() && flags.below());
    std::vector<std::string> touched;
    for (const ControllerHit& h : recorder.controllerHits)
        touched.push_back(h.collider->object().name());
    std::sort(touched.begin(), touched.end());
    // Ceiling and wall come from the first move, wall and ground from the second. Sorting leaves
    // the order within a move open.
    EXPECT_EQ(touched, (std::vector<std::string>{"ceiling", "ground", "wall", "wall"}));
    const ControllerHit& last = recorder.controllerHits.back();
    EXPECT_EQ(last.controller.get(), cc);
    EXPECT_NEAR(glm::length(last.moveDirection), 1, 1e-5f);
}

TEST_F(Controller, VelocityIsTheMovedDistanceOverTheFrameTime) {
    box("wall", {0, 1, 1.5f}, {4, 2, 1});
    settle();
    cc->move({0, 0, 0.05f});
    EXPECT_NEAR(cc->velocity().z, 0.05f / kStep, 1e-3f);
    // The wall's face is at z = 1, so he is stopped near 0.6 after about 12 of the 30 frames.
    walk({0, 0, 1}, 30);
    cc->move({0, 0, 0.05f});
    EXPECT_NEAR(cc->velocity().z, 0, 1e-3f); // against the wall
}

TEST_F(Controller, HeightAndCentreChangesReshapeTheCapsule) {
    settle();
    auto top = [&] {
        // Height of whatever is first below y = 5, which is the capsule's top, or -1 on a miss.
        auto hit = world.raycast(glm::vec3(0, 5, 0), {0, -1, 0});
        return hit ? 5 - hit->distance : -1.0f;
    };
    EXPECT_NEAR(top(), cc->skinWidth() + 1.8f, 1e-3f);
    cc->setHeight(1.2f);
    // Both have to change together. Height alone would shrink the capsule around 0.9 and lift its
    // lower end to 0.3 above the feet.
    cc->setCenter({0, 0.6f, 0});
    EXPECT_NEAR(top(), cc->skinWidth() + 1.2f, 1e-3f);
    // The feet stay on the ground.
    cc->move({0, kGravityStep, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(feet().y, cc->skinWidth(), 5e-3f);
}

TEST_F(Controller, IsNotBlockedByItsOwnCollidersAndRefusesBadMoves) {
    auto& hitZone = rt.createObject("body", player);
    // The zone reaches from z = 0.25 to 0.75 ahead and so overlaps the capsule of radius 0.4;
    // counted as an obstacle, it would stop the walk.
    hitZone.transform().setLocalPosition({0, 1, 0.5f});
    hitZone.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
    settle();
    walk({0, 0, 1}, 10);
    EXPECT_NEAR(feet().z, 0.5f, 1e-3f);

    glm::vec3 before = feet();
    cc->move({std::nanf(""), 0, 0});
    // The move is refused as a whole, so the position stays exactly the same.
    EXPECT_EQ(feet(), before);
    EXPECT_TRUE(logs.contains("[Physics] Character controller on 'player' refused"));
}

} // namespace
