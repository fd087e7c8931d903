/*
 * Runs the movement code on a spawned player and checks stamina, sprinting, fall damage,
 * crouching, jumping, swimming and movement sounds. Input is given through hold, which applies
 * until the next hold replaces it, and time passes through seconds or until. The tests then read
 * the movement data, the character controller, the vitals or the speakers. Settings on the shared
 * movement and vitals objects are mostly made before spawn.
 */
#include "PlayerRig.h"
#include "player/Zerk_CameraTrigger.h"
#include "player/Zerk_SwimmingTrigger.h"
#include "support/Must.h"

namespace Zerk::Testing {
namespace {

class MovementTest : public PlayerRig {
protected:
    // Set before any spawn, so that the players have hit points for the fall tests to read.
    MovementTest() { vitals = &simple; }

    // Passing false keeps the player walking forward and releases only sprint, which counts as
    // rest for stamina.
    void sprintForward(bool sprint = true) {
        hold([sprint](Zerk_PlayerInput& in) {
            in.ver = 1;
            in.sprint = sprint;
        });
    }

    Zerk_SimpleVitals simple;
};

TEST_F(MovementTest, SprintDrainsStaminaAndAShortRestPausesTheRefillForTwoSeconds) {
    spawn();
    sprintForward();
    seconds(4);
    EXPECT_TRUE(moving().isSprinting);
    // Sprinting costs 5 per second from a full 100, so four seconds leave 80.
    EXPECT_NEAR(moving().staminaLeft, 80, 0.2);
    EXPECT_GT(pb->cc->velocity().z, 5.5);

    sprintForward(false);
    seconds(1.9);
    // At 1.9 seconds the pause of two seconds is still running, so nothing has been refilled.
    EXPECT_NEAR(moving().staminaLeft, 80, 0.2);
    seconds(1.1);
    // Refilling at 3 per second from the end of the pause.
    EXPECT_NEAR(moving().staminaLeft, 80 + 3 * 1.0, 0.2);
}

TEST_F(MovementTest, SprintingToEmptyBlocksSprintForSevenAndTheRefillForFiveSeconds) {
    spawn();
    sprintForward();
    const double spent = until([&] { return moving().staminaLeft <= 0; });
    // Emptying 100 at 5 per second takes 20 seconds.
    EXPECT_NEAR(spent, 20, 0.05);
    // Still holding sprint: blocked.
    seconds(4.8);
    EXPECT_FALSE(moving().isSprinting);
    EXPECT_LE(moving().staminaLeft, 0);
    seconds(1);
    // 5.8 seconds after running empty, the refill has been going for 0.8 seconds at 3 per second,
    // which gives 2.4. Sprint is still blocked.
    EXPECT_NEAR(moving().staminaLeft, 3 * 0.8, 0.2);
    EXPECT_FALSE(moving().isSprinting);
    seconds(1.5);
    // At 7.3 seconds the block of seven is over, and the held button works again without a new
    // press.
    EXPECT_TRUE(moving().isSprinting);
}

TEST_F(MovementTest, OnlyMostlyForwardInputSprints) {
    struct Case {
        float hor, ver;
        bool sprints;
    };
    // The last two cases bracket the limit: a forward part of 0.31 still sprints and 0.28 does
    // not, which is about 72 and 74 degrees away from straight ahead.
    for (const Case c : {Case{0, 1, true}, Case{0, -1, false}, Case{1, 0, false},
                         Case{0.95f, 0.31f, true}, Case{0.96f, 0.28f, false}}) {
        SCOPED_TRACE(testing::Message() << c.hor << ", " << c.ver);
        // One player serves all the cases, and each new hold replaces the input of the one before.
        if (!pb)
            spawn();
        hold([c](Zerk_PlayerInput& in) {
            in.hor = c.hor;
            in.ver = c.ver;
            in.sprint = true;
        });
        seconds(0.1);
        EXPECT_EQ(moving().isSprinting, c.sprints);
    }
}

TEST_F(MovementTest, FallDamageIsTheDistanceBeyondTheThresholdTimesFive) {
    struct Case {
        float height;
        bool hurts;
    };
    for (const Case c : {Case{14, true}, Case{9.9f, false}, Case{19, true}}) {
        SCOPED_TRACE(c.height);
        pb = nullptr;
        // Each height gets a new player at its own x, such as 42 for a height of 14, clear of the
        // players left by earlier cases.
        Zerk_PlayerBehaviour& p = spawn({3 * c.height, c.height, 0});
        // until returns the seconds that passed, so a result below the limit of 10 means the
        // player did land.
        ASSERT_LT(until([&] { return p.cc->isGrounded(); }, 10), 10);
        seconds(0.1);
        const float landed = p.object().transform().position().y;
        const float hp =
            must(runtimeDataAs<VitalsRuntimeData>(p.customVitalsData.get()), "vitals").hitPoints;
        // Once a fall hurts, the whole distance counts: 14 leaves about 100 - 14 * 5 = 30 and 19
        // about 5, while 9.9 costs nothing. The height after landing is subtracted because the
        // player may not rest at exactly 0.
        if (c.hurts)
            EXPECT_NEAR(hp, 100 - (c.height - landed) * 5, 0.5);
        else
            EXPECT_EQ(hp, 100);
    }
}

TEST_F(MovementTest, AFatalFallLeavesNoHealthNoPushAndTheFallDeathSound) {
    simple.fallDamageSoundCatID = 4;
    Zerk_PlayerBehaviour& p = spawn({0, 40, 0});
    // A nonzero start value, so that the 0 expected below proves that the fall cleared it.
    p.ragdollForce = 9;
    ASSERT_LT(until([&] { return p.cc->isGrounded(); }, 10), 10);
    seconds(0.1);
    EXPECT_LE(must(runtimeDataAs<VitalsRuntimeData>(p.customVitalsData.get()), "vitals").hitPoints,
              0);
    EXPECT_EQ(p.ragdollForce, 0);
    EXPECT_EQ(p.deathSoundCategory, 4);
}

TEST_F(MovementTest, CrouchChangesTheControllerAndAJumpWhileCrouchedOnlyStandsUp) {
    spawn();
    hold([](Zerk_PlayerInput& in) { in.crouch = true; });
    seconds(0.5);
    EXPECT_FLOAT_EQ(pb->cc->height(), 1.2f);
    // The center is half the height in both stances, so the feet stay on the ground while the
    // capsule shrinks.
    EXPECT_FLOAT_EQ(pb->cc->center().y, 0.6f);
    EXPECT_NEAR(pb->mouseLookObject->transform().localPosition().y, 1.05f, 0.1f);

    // In toggle mode, letting go of crouch does not stand the player up, so the change to Standing
    // has to come from the jump button.
    Zerk_GameSettings::of(rt).isCrouchToggle = true;
    hold([](Zerk_PlayerInput& in) { in.jump = true; });
    seconds(0.5);
    EXPECT_EQ(moving().state, BootsOnGroundRuntimeData::Standing);
    EXPECT_FLOAT_EQ(pb->cc->height(), 1.8f);
    // Still on the ground: the press was used up by standing.
    EXPECT_LT(pb->object().transform().position().y, 0.1f);

    // Jump is released briefly so that the next press counts as a new one, this time from
    // standing.
    hold([](Zerk_PlayerInput& in) { in.jump = false; });
    seconds(0.1);
    hold([](Zerk_PlayerInput& in) { in.jump = true; });
    seconds(0.2);
    EXPECT_GT(pb->object().transform().position().y, 0.5f);
}

TEST_F(MovementTest, AirborneWithoutAirControlKeepsLastFramesVelocity) {
    spawn();
    hold([](Zerk_PlayerInput& in) {
        in.ver = 1;
        in.jump = true;
    });
    seconds(0.1);
    ASSERT_FALSE(pb->cc->isGrounded());
    const float forward = pb->cc->velocity().z;
    // Forward is dropped and sideways pressed in mid-air. Neither may change the velocity taken
    // just before.
    hold([](Zerk_PlayerInput& in) { in.hor = 1; });
    seconds(0.3);
    EXPECT_NEAR(pb->cc->velocity().z, forward, 0.05);
    EXPECT_NEAR(pb->cc->velocity().x, 0, 0.05);
}

// A pool around the player and a camera trigger: the body swims, the head is under water.
class SwimTest : public MovementTest {
protected:
    // The water is 10 high around y = 5, so it covers 0 to 10, and the player starts inside it at
    // y = 1. The head carries its own small trigger, which reports being under water separately
    // from the body swimming. Drowning is switched on before the player is spawned.
    SwimTest() {
        movement.swimmingEnableDrowning = true;
        SceneObject& pool = rt.createObject("Water");
        pool.transform().setPosition({0, 5, 0});
        auto& volume = pool.addComponent<Physics::BoxCollider>();
        volume.setSize({50, 10, 50});
        volume.setTrigger(true);
        pool.addComponent<Zerk_SwimmingTrigger>().col = Ref<Physics::Collider>(&volume);
        spawn({0, 1, 0});
        SceneObject& head = pb->playerCameraTransform.get()->transform().object();
        head.addComponent<Physics::SphereCollider>().setRadius(0.2f);
        head.getComponent<Physics::SphereCollider>()->setTrigger(true);
        head.addComponent<Zerk_CameraTrigger>().pb = Ref<Zerk_PlayerBehaviour>(pb);
    }
};

TEST_F(SwimTest, UnderWaterTheAirLastsFiveSecondsThenHitsComeEveryOneToThree) {
    seconds(0.2);
    ASSERT_TRUE(moving().isSwimming());
    ASSERT_TRUE(moving().isUnderwater);
    EXPECT_FLOAT_EQ(pb->cc->height(), 0.6f);
    const double air = until([&] { return moving().airLeft <= 0; });
    // The air lasts five seconds, and 0.2 of them passed before the measurement began.
    EXPECT_NEAR(air, 5 - 0.2, 0.1);
    seconds(0.04);
    // Taken just after the first hit, so the next one must be scheduled one to three seconds from
    // here. The slack of 0.05 covers the 0.04 seconds that were just added.
    const float firstHit = static_cast<float>(rt.time().now());
    const float next = moving().nextAirDamageAppliedAt;
    EXPECT_GE(next - firstHit, 1 - 0.05f);
    EXPECT_LE(next - firstHit, 3 + 0.05f);
}

TEST_F(SwimTest, SwimmingFollowsTheCameraWithoutGravityAndLeavingKeepsTheStrokePlusAHop) {
    seconds(0.2);
    // Turning the camera to look straight up makes forward input swim to the surface.
    pb->playerCameraTransform->transform().setLocalRotation(Zerk::euler(-90, 0, 0));
    hold([](Zerk_PlayerInput& in) { in.ver = 1; });
    const double out = until([&] { return !moving().isSwimming(); }, 20);
    EXPECT_LT(out, 20);
    EXPECT_TRUE(moving().wasSwimming);
    // Upward speed remains on leaving the water, and the player must still be rising a moment
    // later.
    EXPECT_GT(moving().moveDirection.y, 1);
    seconds(0.1);
    EXPECT_GT(pb->cc->velocity().y, 0);
}

TEST_F(MovementTest, RemoteSoundsPlayByIndexAndIndicesOutsideTheListsPlayNothing) {
    movement.jumpSound = {NestedSound{{AudioClipRef{"jump"}}}};
    movement.jumpLandSound = {NestedSound{{AudioClipRef{"land"}}}};
    movement.staminaExhaustedSound = {AudioClipRef{"pickup"}};
    spawn();
    struct Case {
        int id, id2, arrayID;
        const char* plays;
    };
    // The first number picks the sound: 1 is the jump, 2 the landing and 0 the exhausted breath.
    // Each list has one entry, so 0 is its only valid index. The breath ignores id2, which is why
    // 5 still plays, but it does check arrayID. An id with no sound, such as 7, is silent.
    for (const Case c : {Case{1, 0, 0, "jump"}, Case{2, 0, 0, "land"}, Case{0, 5, 0, "pickup"},
                         Case{1, 0, 1, nullptr}, Case{1, 1, 0, nullptr}, Case{2, -1, 0, nullptr},
                         Case{0, 0, -1, nullptr}, Case{7, 0, 0, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.id2 << " " << c.arrayID);
        speakers->clear();
        movement.PlaySound(*pb, c.id, c.id2, c.arrayID);
        seconds(0.02);
        // Stops the test on a wrong count, so that played()[0] is read only when it exists.
        ASSERT_EQ(speakers->played().size(), c.plays ? 1u : 0u);
        if (c.plays) {
            EXPECT_EQ(speakers->played()[0].clip, c.plays);
        }
        // Lets the sound finish, so that a breath still playing cannot affect the later checks.
        seconds(2);
    }
    // The exhausted breath never plays over itself.
    speakers->clear();
    // Two calls with no time between them must give a single breath.
    movement.PlaySound(*pb, 0, 0, 0);
    movement.PlaySound(*pb, 0, 0, 0);
    seconds(0.02);
    EXPECT_EQ(speakers->count("pickup"), 1u);
}

} // namespace
} // namespace Zerk::Testing
