/*
 * Probes write the name of each callback to a journal, and the tests compare it with the exact
 * order expected. Creation and enabling run inside the call that adds or activates a component,
 * while start, update and late update run inside step, in that order. Teardown comes at the end of
 * the frame or in shutdown. The journal is declared before the runtime, so it outlives the
 * runtime, whose destruction can still trigger callbacks that write to it.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;
using Journal = std::vector<std::string>;

namespace {

TEST(Lifecycle, CreationRunsInsideAddStartWaitsForTheNextFrame) {
    Journal j;
    QuietRuntime rt;
    auto& a = rt.createObject("a");
    a.addComponent<Probe>(&j);
    EXPECT_EQ(j, (Journal{"a.onCreate", "a.onEnable"}));

    rt.step(kFrame);
    EXPECT_EQ(j, (Journal{"a.onCreate", "a.onEnable", "a.start", "a.update", "a.lateUpdate"}));
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsOnTheFollowingFrame) {
    Journal j;
    QuietRuntime rt;
    struct Spawner : Cloneable<Spawner> {
        Journal* j = nullptr;
        // Limits the spawner to one object. Without it the second step would create another and
        // add its entries to the journal.
        bool done = false;
        void update() override {
            if (done)
                return;
            done = true;
            runtime().createObject("late").addComponent<Probe>(j);
        }
    };
    // The journal can be set after addComponent because Spawner first uses it in update, which
    // waits for a step.
    rt.createObject("spawner").addComponent<Spawner>().j = &j;
    rt.step(kFrame);
    EXPECT_EQ(j, (Journal{"late.onCreate", "late.onEnable"})); // no update in its creation frame
    rt.step(kFrame);
    EXPECT_EQ(j, (Journal{"late.onCreate", "late.onEnable", "late.start", "late.update",
                          "late.lateUpdate"}));
}

TEST(Lifecycle, InactiveObjectGetsCreationAndStartOnlyWhenFirstActivated) {
    Journal j;
    QuietRuntime rt;
    auto& parent = rt.createObject("page");
    // Deactivating the parent is enough to hold back the child, which stays active itself.
    parent.setActive(false);
    auto& child = rt.createObject("options", &parent);
    auto& probe = child.addComponent<Probe>(&j);
    rt.step(kFrame);
    rt.step(kFrame);
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(probe.created());

    // Activation reaches the child within the call, so both callbacks are logged before the next
    // step.
    parent.setActive(true);
    EXPECT_EQ(j, (Journal{"options.onCreate", "options.onEnable"}));
    rt.step(kFrame);
    EXPECT_EQ(j.back(), "options.lateUpdate");
    EXPECT_EQ(probe.updates, 1);

    parent.setActive(false);
    EXPECT_EQ(j.back(), "options.onDisable");
    // A second activation only enables again. Creation and start stay at one each, as the counts
    // below confirm.
    parent.setActive(true);
    EXPECT_EQ(j.back(), "options.onEnable");
    EXPECT_EQ(std::count(j.begin(), j.end(), "options.onCreate"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "options.start"), 1);
}

TEST(Lifecycle, DisabledComponentGetsNoFrameCallbacksButStartsWhenEnabled) {
    Journal j;
    QuietRuntime rt;
    auto& o = rt.createObject("bots");
    // Built outside the object so that it can be disabled before it is added.
    // addComponent<Probe>(&j) would have run onEnable before the test could turn it off.
    auto probe = std::make_unique<Probe>(&j);
    probe->setEnabled(false);
    // Ownership moves to the object. This overload returns the component as its base type, and the
    // cast is valid because a Probe was passed in.
    auto& p = static_cast<Probe&>(o.addComponent(std::move(probe)));
    EXPECT_EQ(j, (Journal{"bots.onCreate"})); // creation regardless, enable only when enabled
    rt.step(kFrame);
    EXPECT_EQ(p.updates, 0);
    EXPECT_FALSE(p.started());

    p.setEnabled(true);
    rt.step(kFrame);
    EXPECT_EQ(j, (Journal{"bots.onCreate", "bots.onEnable", "bots.start", "bots.update",
                          "bots.lateUpdate"}));
    p.setEnabled(false);
    EXPECT_EQ(j.back(), "bots.onDisable");
    rt.step(kFrame);
    EXPECT_EQ(p.updates, 1);
}

// Names and tree shape are chosen to rule out other orders: b comes before a, and c runs after a
// although it is a child of b. Each phase finishes for all components before the next begins.
TEST(Lifecycle, UpdatesRunInCreationOrderAcrossObjects) {
    Journal j;
    QuietRuntime rt;
    auto& b = rt.createObject("b");
    auto& a = rt.createObject("a");
    b.addComponent<Probe>(&j);
    a.addComponent<Probe>(&j);
    rt.createObject("c", &b).addComponent<Probe>(&j);
    // Drops the creation and enable entries, leaving only what the frame adds.
    j.clear();
    rt.step(kFrame);
    EXPECT_EQ(j, (Journal{"b.start", "a.start", "c.start", "b.update", "a.update", "c.update",
                          "b.lateUpdate", "a.lateUpdate", "c.lateUpdate"}));
}

TEST(Lifecycle, DestroyedObjectGetsNoFurtherCallbacksAndOnDestroyOnce) {
    Journal j;
    QuietRuntime rt;
    struct Killer : Cloneable<Killer> {
        Ref<SceneObject> victim;
        void update() override {
            // The reference reads absent from the destroy call on, so later frames do not destroy
            // the victim twice.
            if (victim)
                runtime().destroy(*victim);
        }
    };
    // Created before the victim, so its update runs first and can prevent the victim's update in
    // the same frame.
    auto& killer = rt.createObject("killer").addComponent<Killer>();
    auto& victim = rt.createObject("victim");
    victim.addComponent<Probe>(&j);
    // The killer has no victim yet, so this frame lets the victim start and update normally before
    // the journal is cleared.
    rt.step(kFrame);
    killer.victim = victim;
    j.clear();
    rt.step(kFrame);
    // Killed during update: its own update (later in creation order) and late update are skipped.
    EXPECT_EQ(j, (Journal{"victim.onDisable", "victim.onDestroy"}));
    rt.step(kFrame);
    EXPECT_EQ(j.size(), 2u);
}

TEST(Lifecycle, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    Journal j;
    QuietRuntime rt;
    LogCapture capture(rt.log());
    struct Thrower : Cloneable<Thrower> {
        void update() override { raiseError("This scene has no spawns."); }
    };
    rt.createObject("mode").addComponent<Thrower>();
    // Comes after the throwing component in creation order, so its entries prove that the rest of
    // the frame still ran.
    rt.createObject("after").addComponent<Probe>(&j);
    rt.step(kFrame);
    EXPECT_TRUE(capture.contains("This scene has no spawns."));
    EXPECT_TRUE(capture.contains("Thrower on 'mode'"));
    EXPECT_EQ(j.back(), "after.lateUpdate");

    // Hooks of later layers are guarded the same way.
    rt.hooks(FramePhase::Send).subscribe([] { throw Error("[Net] send failed"); });
    rt.step(kFrame);
    EXPECT_TRUE(capture.contains("[Net] send failed (send hook)"));
    // The exceptions must not leave the runtime marked as inside a frame.
    EXPECT_FALSE(rt.inFrame());
}

TEST(Lifecycle, QuitNoticeReachesEveryComponentBeforeAnyTeardown) {
    Journal j;
    {
        QuietRuntime rt;
        rt.createObject("a").addComponent<Probe>(&j);
        auto& hidden = rt.createObject("b");
        hidden.addComponent<Probe>(&j);
        hidden.setActive(false); // created, then deactivated: still told
        struct Watcher : Cloneable<Watcher> {
            Journal* j = nullptr;
            void onApplicationQuit() override {
                j->push_back(std::string("quitting=") +
                             (runtime().isQuitting() ? "true" : "false"));
            }
        };
        rt.createObject("c").addComponent<Watcher>().j = &j;
        rt.step(kFrame);
        j.clear();
        // Only records the request. Notices and teardown come with shutdown below.
        rt.quit();
        EXPECT_TRUE(rt.quitRequested());
        rt.shutdown();
        // All three notices come before the first teardown entry, and the quitting flag is already
        // true while they run. b has no onDisable here because it was deactivated before the
        // journal was cleared.
        EXPECT_EQ(j, (Journal{"a.onApplicationQuit", "b.onApplicationQuit", "quitting=true",
                              "a.onDisable", "a.onDestroy", "b.onDestroy"}));
    }
    EXPECT_EQ(j.size(), 6u); // the destructor does not shut down twice
}

TEST(Lifecycle, ShutdownFromInsideAFrameWaitsForTheFrameToEnd) {
    Journal j;
    QuietRuntime rt;
    struct Quitter : Cloneable<Quitter> {
        // Called inside a frame, shutdown acts as a request to quit: quitRequested turns true,
        // while isQuitting stays false until the call made outside the frame.
        void update() override { runtime().shutdown(); }
    };
    rt.createObject("menu").addComponent<Quitter>();
    rt.createObject("later").addComponent<Probe>(&j);
    rt.step(kFrame);
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_FALSE(rt.isQuitting());
    EXPECT_EQ(j.back(), "later.lateUpdate"); // the frame ran to its end
    rt.shutdown();
    EXPECT_EQ(j.back(), "later.onDestroy");
}

TEST(Lifecycle, ComponentAddedAtRunTimeIsUsableAndRemovableAlone) {
    Journal j;
    QuietRuntime rt;
    auto& o = rt.createObject("drop");
    auto& keep = o.addComponent<Probe>(&j);
    rt.step(kFrame);
    struct Helper : Cloneable<Helper> {};
    auto& helper = o.addComponent<Helper>();
    EXPECT_EQ(o.getComponent<Helper>(), &helper);
    // Destroys one component and not its object. It reads absent at once, but leaves the component
    // list only at the end of the next frame.
    rt.destroy(helper);
    EXPECT_EQ(o.getComponent<Helper>(), nullptr); // absent at once
    rt.step(kFrame);
    EXPECT_EQ(o.components().size(), 1u);
    // One update per step, so the neighbour was not disturbed by the removal.
    EXPECT_EQ(keep.updates, 2);
}

} // namespace

namespace {

TEST(Lifecycle, PhysicsStepsFollowGameTimeAtTheFixedRate) {
    Journal j;
    QuietRuntime rt;
    auto& body = rt.createObject("body").addComponent<Probe>(&j);
    std::vector<double> stepDeltas;
    // Inside a physics step delta() gives the fixed step of 1/50 s, and this hook records it each
    // time. One second of frames therefore yields 50 entries, not 60.
    rt.hooks(FramePhase::PhysicsStep).subscribe([&] { stepDeltas.push_back(rt.time().delta()); });
    for (int i = 0; i < 60; ++i)
        rt.step(1.0 / 60.0); // one second of 60 Hz frames
    EXPECT_EQ(body.fixedUpdates, 50);
    // Asserts rather than expects, because front() on an empty vector is undefined.
    ASSERT_EQ(stepDeltas.size(), 50u);
    EXPECT_DOUBLE_EQ(stepDeltas.front(), 1.0 / 50.0);
    EXPECT_DOUBLE_EQ(rt.time().delta(), 1.0 / 60.0); // outside the step: the frame time

    // At scale 0 game time stops, so no physics steps are added and delta() is 0. Real time still
    // counts all 70 frames.
    rt.time().setTimeScale(0);
    for (int i = 0; i < 10; ++i)
        rt.step(1.0 / 60.0);
    EXPECT_EQ(body.fixedUpdates, 50);
    EXPECT_EQ(rt.time().delta(), 0.0);
    EXPECT_NEAR(rt.time().realTime(), 70.0 / 60.0, 1e-9);
}

} // namespace
