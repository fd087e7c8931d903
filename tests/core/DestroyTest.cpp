/*
 * Destroying an object has two stages: references and lookups treat it as absent from the call on,
 * and the onDestroy callbacks run at the end of the next stepped frame. The tests check the state
 * between destroy and step, then again after the step. They also cover delayed destruction on game
 * time, destruction from inside onDestroy, and the calls that are refused.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

struct Damageable {
    virtual ~Damageable() = default;
    virtual void damage(int amount) = 0;
};

// Both a component and a Damageable, so one instance can be held by a Ref of either type. Health
// has no lower limit.
struct Crate : Cloneable<Crate>, Damageable {
    int health = 100;
    void damage(int amount) override { health -= amount; }
};

TEST(Destroy, RefsReadAbsentFromTheCallOnWhileTeardownWaitsForTheFrameEnd) {
    std::vector<std::string> j;
    QuietRuntime rt;
    auto& player = rt.createObject("player");
    auto& hand = rt.createObject("hand", &player);
    auto& crate = hand.addComponent<Crate>();
    hand.addComponent<Probe>(&j);
    Ref<SceneObject> playerRef = player;
    Ref<SceneObject> handRef = hand;
    Ref<Crate> crateRef = crate;
    // The interface is not a component type itself, yet this reference must go absent together
    // with crateRef.
    Ref<Damageable> asInterface = &crate;
    ASSERT_TRUE(asInterface);
    asInterface->damage(10);
    EXPECT_EQ(crate.health, 90);

    rt.destroy(player);
    EXPECT_FALSE(playerRef);
    EXPECT_FALSE(handRef); // children go with their parent
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(asInterface);
    EXPECT_TRUE(asInterface == nullptr);
    // Using an absent reference throws instead of touching the object, which is still in memory at
    // this point.
    EXPECT_THROW(crateRef->damage(1), MissingReference);
    EXPECT_EQ(std::count(j.begin(), j.end(), "hand.onDestroy"), 0); // not yet

    rt.step(kFrame);
    EXPECT_EQ(std::count(j.begin(), j.end(), "hand.onDestroy"), 1);
    EXPECT_TRUE(rt.activeScene().rootObjects().empty());
}

// No frame is stepped here, so every lookup runs while the old objects still await teardown. Two
// objects carry the MainCamera tag, and only the fresh one may be found.
TEST(Destroy, LookupsSkipObjectsWaitingForTeardown) {
    QuietRuntime rt;
    auto& old = rt.createObject("old camera");
    old.setTag("MainCamera");
    auto& parent = rt.createObject("list");
    auto& entry = rt.createObject("entry", &parent);
    entry.addComponent<Crate>();
    rt.destroy(old);
    rt.destroy(entry);
    auto& fresh = rt.createObject("override camera");
    fresh.setTag("MainCamera");
    EXPECT_EQ(rt.findWithTag("MainCamera"), &fresh);
    EXPECT_EQ(rt.findObjectOfType<Crate>(), nullptr);
    EXPECT_EQ(parent.childCount(), 0u);
    EXPECT_EQ(parent.getComponentInChildren<Crate>(), nullptr);
}

TEST(Destroy, DelayedDestroyFiresOnTheFirstFrameThatReachesItsTime) {
    // On a fixed 1/50 s clock, a 1 s delay set at time t0 lands exactly 50 frames later, although
    // 50 summed steps of 0.02 are not exactly 1.0 in binary.
    struct Case {
        double delay;
        // Frames run before the delay is set, so that t0 is not always zero and rounding differs.
        // After 7 frames t0 is 0.14 s.
        int framesBeforeSet;
        int expectedFrames;
    };
    // A delay between two frames waits for the later one: 0.05 s is not reached after 2 frames
    // (0.04) but is after 3 (0.06), and 0.03 s needs 2 frames.
    for (const Case& c : {Case{1.0, 0, 50}, Case{1.0, 7, 50}, Case{0.05, 3, 3}, Case{0.03, 0, 2}}) {
        QuietRuntime rt;
        for (int i = 0; i < c.framesBeforeSet; ++i)
            rt.step(kFrame);
        auto& shell = rt.createObject("shell");
        Ref<SceneObject> ref = shell;
        rt.destroy(shell, c.delay);
        int frames = 0;
        // The cap ends the loop if the object never dies, so the test fails on the count instead
        // of hanging.
        while (ref && frames < 1000) {
            rt.step(kFrame);
            ++frames;
        }
        EXPECT_EQ(frames, c.expectedFrames)
            << "delay " << c.delay << " after " << c.framesBeforeSet << " frames";
    }
}

TEST(Destroy, DelayRunsOnGameTimeSoAPausedClockHoldsIt) {
    QuietRuntime rt;
    auto& decal = rt.createObject("decal");
    Ref<SceneObject> ref = decal;
    rt.destroy(decal, 0.1);
    rt.time().setTimeScale(0);
    // These 20 frames last far longer than the 0.1 s delay, but game time stands still at scale 0.
    // Once resumed, 5 frames of 0.02 s reach the delay.
    for (int i = 0; i < 20; ++i)
        rt.step(kFrame);
    EXPECT_TRUE(ref);
    rt.time().setTimeScale(1);
    for (int i = 0; i < 5; ++i)
        rt.step(kFrame);
    EXPECT_FALSE(ref);
}

TEST(Destroy, OnDestroyMayCreateObjectsAndDestroyOthers) {
    std::vector<std::string> j;
    QuietRuntime rt;
    struct Grenade : Cloneable<Grenade> {
        Ref<SceneObject> other;
        void onDestroy() override {
            runtime().createObject("explosion");
            // The reference reads absent if the other object was already destroyed, and
            // dereferencing it would then throw.
            if (other)
                runtime().destroy(*other);
        }
    };
    auto& grenade = rt.createObject("grenade").addComponent<Grenade>();
    auto& smoke = rt.createObject("smoke");
    smoke.addComponent<Probe>(&j);
    grenade.other = smoke;
    rt.destroy(grenade.object());
    // One step must be enough for both: smoke is destroyed during the teardown of the grenade and
    // still gets its own teardown in the same frame.
    rt.step(kFrame);
    EXPECT_NE(rt.activeScene().find("explosion"), nullptr);
    EXPECT_EQ(rt.activeScene().find("smoke"), nullptr);
    EXPECT_EQ(j.back(), "smoke.onDestroy");
}

TEST(Destroy, RefsIntoATemplateDieWithIt) {
    Ref<Crate> ref;
    {
        // The inner scope ends the template's life, and its objects with it, while ref lives on
        // outside.
        Template tpl("crate");
        ref = tpl.root().addComponent<Crate>();
        EXPECT_TRUE(ref);
    }
    EXPECT_FALSE(ref);
}

TEST(Destroy, TemplateObjectsAndDeadParentsAreRefused) {
    QuietRuntime rt;
    Template tpl("bullet");
    EXPECT_THROW(rt.destroy(tpl.root()), Error);
    // No step follows the destroy, so dead is still a usable C++ reference although the runtime
    // already refuses it as a parent and as a host for components.
    auto& dead = rt.createObject("dead");
    rt.destroy(dead);
    EXPECT_THROW(rt.createObject("orphan", &dead), Error);
    EXPECT_THROW(dead.addComponent<Crate>(), Error);
}

} // namespace
