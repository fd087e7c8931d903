#include "AnimationFixture.h"
#include "platform/core/Math.h"

#include <utility>
#include <vector>

#include <gmock/gmock.h>

namespace Zerk::Testing {
namespace {

using ::testing::FloatEq;

class AnimatorTest : public AnimationTest {};

TEST_F(AnimatorTest, ParametersKeepTheirKindsAndDefaults) {
    Animator& a = *gun().getComponent<Animator>();
    EXPECT_EQ(a.getFloat("speed"), 1);
    a.setFloat("speed", 2.5f);
    a.setInteger("state", 3);
    a.setBool("aiming", true);
    EXPECT_EQ(a.getFloat("speed"), 2.5f);
    EXPECT_EQ(a.getInteger("state"), 3);
    EXPECT_TRUE(a.getBool("aiming"));
    a.setFloat("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(a.getFloat("speed"), 2.5f);
    EXPECT_TRUE(a.hasParameter("Fire"));
    EXPECT_FALSE(a.hasParameter("fire"));
}

TEST_F(AnimatorTest, DampedFloatEasesTowardsItsTarget) {
    Animator& a = *gun().getComponent<Animator>();
    a.setFloat("speed", 0);
    std::vector<float> values;
    for (int i = 0; i < 20; ++i) {
        a.setFloat("speed", 1, 0.1f, 1.0f / 64);
        values.push_back(a.getFloat("speed"));
    }
    EXPECT_GT(values[0], 0);
    EXPECT_LT(values[0], 0.2f);                // not there at once
    EXPECT_NEAR(values[19], 1, 0.05f);         // about there after 0.3 s
    for (size_t i = 1; i < values.size(); ++i) // never overshoots
        EXPECT_LE(values[i - 1], values[i] + 1e-6f);
    a.setFloat("speed", 5, 0, 1.0f / 64);
    EXPECT_EQ(a.getFloat("speed"), 5);
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    a.setTrigger("Fire");
    EXPECT_TRUE(a.getBool("Fire"));
    steps(1);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Fire"));
    EXPECT_FALSE(a.getBool("Fire"));
    // Fire lasts 1 s, then goes back to Idle on its exit time, and does not fire again.
    steps(7);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Fire"));
    EXPECT_THAT(a.currentStateInfo(0).normalizedTime, FloatEq(0.875f));
    steps(1);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Idle"));
    steps(4);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Idle"));

    // A reset trigger fires nothing.
    a.setTrigger("Fire");
    a.resetTrigger("Fire");
    steps(1);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Idle"));
}

TEST_F(AnimatorTest, ConditionsOnEachParameterKind) {
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    a.setInteger("state", 2); // Equals 1 does not hold
    steps(1);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Idle"));
    a.setInteger("state", 1);
    steps(1);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Walk"));
    a.setFloat("speed", 2); // Greater 2 does not hold at 2
    steps(1);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Walk"));
    a.setFloat("speed", 2.5f);
    steps(1);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Turn"));
}

TEST_F(AnimatorTest, LoopingExitTimeWaitsForTheNextCrossing) {
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    a.play("Walk");
    steps(6); // 0.75 into the first pass: past the exit fraction 0.5
    a.setBool("stop", true);
    steps(1);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Walk"));
    steps(4); // 1.375
    EXPECT_TRUE(a.currentStateInfo(0).isName("Walk"));
    steps(1); // crosses 1.5
    EXPECT_TRUE(a.currentStateInfo(0).isName("Idle"));
}

TEST_F(AnimatorTest, NormalizedTimeLoopsTheClipAndHoldsTheEndOfOneShots) {
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    a.play("Walk"); // between frames: the next frame's time counts
    steps(1);
    EXPECT_EQ(a.currentStateInfo(0).normalizedTime, 0.125f);
    steps(9); // 1.25 s at speed 1
    AnimatorStateInfo walk = a.currentStateInfo(0);
    EXPECT_THAT(walk.normalizedTime, FloatEq(1.25f));
    EXPECT_TRUE(walk.loop);
    EXPECT_EQ(walk.length, 1);
    EXPECT_THAT(slide(g).z, FloatEq(-0.25f)); // wrapped into the second pass

    a.setFloat("speed", 0.5f); // the state's speed parameter
    steps(2);
    EXPECT_THAT(a.currentStateInfo(0).normalizedTime, FloatEq(1.375f));

    // Scrubbing: a frozen animator shows the state at the time it is played at.
    a.speed = 0;
    a.play("Fire", 0, 0.75f);
    steps(3);
    EXPECT_THAT(a.currentStateInfo(0).normalizedTime, FloatEq(0.75f));
    EXPECT_THAT(slide(g).z, FloatEq(-0.75f));
    a.speed = 1;
    a.play("Turn");
    steps(20); // 2.5 s of a 2 s clip that does not loop
    EXPECT_THAT(a.currentStateInfo(0).normalizedTime, FloatEq(1.25f));
    EXPECT_NEAR(g.transform().localEulerAngles().y, 270, 1e-3);
}

// Plays a state from its update, as game code does.
class PlaysOnce : public Cloneable<PlaysOnce> {
public:
    bool played = false;

protected:
    void update() override {
        if (!std::exchange(played, true))
            getComponent<Animator>()->play("Fire");
    }
};

TEST_F(AnimatorTest, AStateEnteredDuringAFrameShowsItsStartInThatFrame) {
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    a.play("Fire", 0, 0.5f);
    steps(1);
    EXPECT_THAT(slide(g).z, FloatEq(-0.625f));
    g.addComponent<PlaysOnce>();
    steps(1); // its update plays
    EXPECT_EQ(a.currentStateInfo(0).normalizedTime, 0);
    EXPECT_THAT(slide(g).z, FloatEq(0));
    steps(1);
    EXPECT_THAT(slide(g).z, FloatEq(-0.125f));
}

TEST_F(AnimatorTest, CrossFadeIsTimedInSecondsAndReportsTheSourceUntilItEnds) {
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    a.play("Fire", 0, 0.5f);
    a.speed = 0; // hold both poses so the blend alone moves the slide
    steps(1);
    a.speed = 1;
    a.crossFade("Idle", 0.5f, 0); // Idle lasts 2 s: a fraction of its length would be 1 s
    steps(1);
    EXPECT_TRUE(a.isInTransition(0));
    EXPECT_TRUE(a.currentStateInfo(0).isName("Fire"));
    EXPECT_TRUE(a.nextStateInfo(0).isName("Base.Idle"));
    EXPECT_EQ(a.nextStateInfo(0).normalizedTime, 0.0625f);
    steps(1); // 0.25 s into the fade: Fire at 0.75 weighs half
    EXPECT_TRUE(a.currentStateInfo(0).isName("Fire"));
    EXPECT_THAT(slide(g).z, FloatEq(-0.375f));
    steps(1);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Fire"));
    steps(1);
    EXPECT_FALSE(a.isInTransition(0));
    EXPECT_TRUE(a.currentStateInfo(0).isName("Idle"));
    EXPECT_THAT(a.currentStateInfo(0).normalizedTime, FloatEq(0.25f)); // 0.5 s of 2 s
    EXPECT_EQ(a.nextStateInfo(0).name, "");
    EXPECT_THAT(slide(g).z, FloatEq(0)); // Idle drives nothing: the slide is back at rest
}

TEST_F(AnimatorTest, CrossFadeAskedEveryFrameStillCompletes) {
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    for (int i = 0; i < 4; ++i) {
        a.crossFade("Walk", 0.25f, 0);
        steps(1);
    }
    EXPECT_TRUE(a.currentStateInfo(0).isName("Walk"));
    float t = a.currentStateInfo(0).normalizedTime;
    a.crossFade("Walk", 0.25f, 0); // already there: nothing restarts
    steps(1);
    EXPECT_FALSE(a.isInTransition(0));
    EXPECT_THAT(a.currentStateInfo(0).normalizedTime, FloatEq(t + 0.125f));
    // Asked during a fade, a new fade continues from that fade's destination.
    a.crossFade("Idle", 0.5f, 0);
    steps(1);
    a.crossFade("Fire", 0.5f, 0);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Idle"));
    EXPECT_TRUE(a.nextStateInfo(0).isName("Fire"));
}

// Records each IK pass with where the slide was at the time, and pulls the left hand.
class IKRecorder : public Cloneable<IKRecorder>, public AnimatorIKReceiver {
public:
    std::vector<std::pair<int, float>> passes;
    void onAnimatorIK(Animator& animator, int layer) override {
        passes.emplace_back(layer, object().transform().find("Slide")->localPosition().y);
        animator.setIKPosition(IKGoal::LeftHand, {4, 0, 0});
        animator.setIKPositionWeight(IKGoal::LeftHand, 0.5f);
    }
};

TEST_F(AnimatorTest, LayersBlendByWeightAndTheIKPassFollowsInLayerOrder) {
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    IKRecorder& ik = g.addComponent<IKRecorder>();
    a.play("Walk");
    a.setBool("aiming", true); // any state -> Up on the arms layer, 0.25 s
    steps(1);
    EXPECT_TRUE(a.nextStateInfo(1).isName("Up"));
    steps(3);
    EXPECT_TRUE(a.currentStateInfo(1).isName("Up")); // and no restart while aiming holds
    EXPECT_FALSE(a.isInTransition(1));
    EXPECT_THAT(slide(g).y, FloatEq(1)); // the arms layer overrides the base at weight 1
    a.setLayerWeight(1, 0.5f);
    steps(1);
    EXPECT_THAT(slide(g).y, FloatEq(0.5f));
    EXPECT_THAT(slide(g).z, FloatEq(-0.5f * 5 * 0.125f)); // Walk after 5 frames, half of it
    EXPECT_EQ(a.layerWeight(1), 0.5f);
    a.setLayerWeight(1, 3);
    EXPECT_EQ(a.layerWeight(1), 1);

    // One pass per IK layer each frame, base first, after the pose is written.
    ASSERT_EQ(ik.passes.size(), 10u);
    EXPECT_EQ(ik.passes[8], std::make_pair(0, 0.5f));
    EXPECT_EQ(ik.passes[9], std::make_pair(1, 0.5f));
    // The goal weighs half, every frame from the animated pose: it does not creep.
    steps(3);
    EXPECT_THAT(g.transform().find("Hand")->position().x, FloatEq(2));
}

TEST_F(AnimatorTest, AThrowingIKReceiverIsLoggedAndOtherAnimatorsGoOn) {
    struct Thrower : Cloneable<Thrower>, AnimatorIKReceiver {
        void onAnimatorIK(Animator&, int) override { raiseError("[Test] boom"); }
    };
    SceneObject& first = gun();
    first.addComponent<Thrower>();
    SceneObject& second = gun();
    LogCapture logs(runtime.log());
    second.getComponent<Animator>()->play("Fire");
    steps(4);
    EXPECT_EQ(logs.count("[Test] boom"), 8u); // two IK layers, four frames
    EXPECT_THAT(slide(second).z, FloatEq(-0.5f));
}

TEST_F(AnimatorTest, TransformTracksDrivePositionRotationAndScale) {
    LogCapture logs(runtime.log());
    SceneObject& g = gun();
    EXPECT_EQ(logs.count("no object \"Nowhere\""), 1u);
    Animator& a = *g.getComponent<Animator>();
    a.play("Turn");
    steps(8); // 1 s of 2
    EXPECT_NEAR(g.transform().localEulerAngles().y, 135, 1e-3);
    EXPECT_THAT(g.transform().find("Slide")->localScale().x, FloatEq(2));
}

TEST_F(AnimatorTest, ACopyOfALiveAnimatorDrivesItsOwnObjects) {
    SceneObject& original = gun();
    steps(1);
    SceneObject& copy = runtime.instantiate(original);
    copy.getComponent<Animator>()->play("Fire", 0, 0.5f);
    steps(1);
    EXPECT_THAT(slide(copy).z, FloatEq(-0.625f));
    EXPECT_THAT(slide(original).z, FloatEq(0));
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    LogCapture logs(runtime.log());
    for (int i = 0; i < 2; ++i) {
        a.setFloat("Speed", 1);
        EXPECT_EQ(a.getFloat("Speed"), 0);
        a.setInteger("speed", 1); // a float, not an int
        a.play("Reload");
        a.crossFade("Fire", 0.1f, 5);
        EXPECT_EQ(a.currentStateInfo(7).name, "");
        EXPECT_FALSE(a.currentStateInfo(0).isName(""));
    }
    steps(1);
    EXPECT_EQ(logs.count("Parameter \"Speed\" does not exist on \"Gun\""), 1u);
    EXPECT_EQ(logs.count("Parameter \"speed\" on \"Gun\" is a float, not a int"), 1u);
    EXPECT_EQ(logs.count("No state \"Reload\" on \"Gun\""), 1u);
    EXPECT_EQ(logs.count("has no layer 5"), 1u);
    EXPECT_EQ(logs.count("has no layer 7"), 1u);
    EXPECT_EQ(logs.entries().size(), 5u);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Idle"));
    EXPECT_EQ(a.getFloat("speed"), 1);

    // Without a controller every call is a logged no-op.
    a.setController(nullptr);
    a.setTrigger("Fire");
    a.play("Fire");
    steps(1);
    EXPECT_EQ(a.layerCount(), 0);
}

// Counts the entries into the state that carries it.
class CountEntries : public StateBehaviour {
public:
    void onStateEnter(Animator& animator, int layer) const override {
        animator.setInteger("entries", animator.getInteger("entries") + 1 + 10 * layer);
    }
};

TEST_F(AnimatorTest, StateBehavioursHearEveryEntry) {
    registry.asset<CountEntries, StateBehaviour>("CountEntries");
    load({{"animation/counted.json", R"([
        {"type": "CountEntries", "id": "count"},
        {"type": "AnimatorController", "id": "counted",
         "parameters": [{"name": "entries", "type": "Int"}],
         "layers": [{"name": "Base", "states": [
            {"name": "Idle"},
            {"name": "Shot", "length": 0.25, "behaviours": ["count"],
             "transitions": [{"to": "Idle", "hasExitTime": true}]}]}]}])"}});
    SceneObject& g = gun();
    Animator& a = *g.getComponent<Animator>();
    a.setController(content->asset<AnimatorController>("counted"));
    a.play("Shot");
    a.play("Shot"); // a restart is an entry too
    steps(3);
    EXPECT_TRUE(a.currentStateInfo(0).isName("Idle"));
    EXPECT_EQ(a.getInteger("entries"), 2);
}

TEST_F(AnimatorTest, ABadControllerIsRefusedWithWhereAndWhat) {
    ContentBuilder builder(registry);
    builder.add("animation/bad.json", R"({"type": "AnimatorController", "id": "bad",
        "layers": [{"name": "Base", "states": [{"name": "Idle", "transitions": [
            {"to": "Idle", "conditions": [{"parameter": "x", "mode": "Sometimes"}]}]}]}]})",
                "content/animation/bad.json");
    EXPECT_FALSE(builder.build());
    ASSERT_EQ(builder.errors().size(), 1u);
    std::string text = builder.errors()[0].text();
    EXPECT_THAT(text, ::testing::HasSubstr("/layers/0/states/0/transitions/0/conditions/0/mode"));
    EXPECT_THAT(text, ::testing::HasSubstr("Sometimes"));
}

} // namespace
} // namespace Zerk::Testing
