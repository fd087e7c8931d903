/*
 * Drives coroutine routines frame by frame with step and checks when they resume, what ends them
 * and what their end releases. Host's logging routines write through a pointer to a vector owned
 * by the test. The pointer has to be set before such a routine starts, because startRoutine runs
 * the body at once up to its first wait.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using namespace Zerk;
using namespace Zerk::Testing;

namespace {

struct Host : Cloneable<Host> {
    std::vector<std::string>* log = nullptr;
    // The member holds one reference and a suspended guarded() holds a second, so use_count shows
    // whether the coroutine's frame still exists.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    // The tag is taken by value so that it lives in the coroutine frame. A reference to the
    // caller's temporary string would dangle after the first wait.
    Routine counter(std::string tag, int steps) {
        for (int i = 0; i < steps; ++i) {
            log->push_back(tag + std::to_string(i));
            co_await nextFrame();
        }
        log->push_back(tag + "done");
    }
    Routine timed(double t) {
        co_await seconds(t);
        log->push_back("timed@" + std::to_string(time().frameCount()));
    }
    Routine guarded() {
        // A frame-local object: it must be released when the routine is stopped.
        auto keep = alive;
        for (;;)
            co_await nextFrame();
    }
    Routine nested() {
        log->push_back("outer start");
        co_await counter("inner", 2);
        log->push_back("outer end @" + std::to_string(time().frameCount()));
    }
};

TEST(Routine, RunsAtOnceToTheFirstWaitThenOncePerFrameInTheRoutinePhase) {
    std::vector<std::string> log;
    QuietRuntime rt;
    auto& host = rt.createObject("h").addComponent<Host>();
    host.log = &log;
    auto a = host.startRoutine(host.counter("a", 2));
    auto b = host.startRoutine(host.counter("b", 1));
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
    rt.step(kFrame);
    // A frame resumes each routine once: a goes on to its second step, while b leaves its one-step
    // loop and ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "bdone"}));
    EXPECT_TRUE(host.isRoutineRunning(a));
    EXPECT_FALSE(host.isRoutineRunning(b));
    rt.step(kFrame);
    EXPECT_EQ(log.back(), "adone");
    EXPECT_EQ(rt.routines().runningCount(), 0u);
}

TEST(Routine, SecondsWaitOnGameTime) {
    std::vector<std::string> log;
    QuietRuntime rt;
    auto& host = rt.createObject("h").addComponent<Host>();
    host.log = &log;
    host.startRoutine(host.timed(0.1)); // 5 frames of 0.02
    host.startRoutine(host.timed(0.0)); // still waits for the next frame
    for (int i = 0; i < 6; ++i)
        rt.step(kFrame);
    // The sixth frame is a spare, so a wait that ended one frame late would show up as timed@6.
    EXPECT_EQ(log, (std::vector<std::string>{"timed@1", "timed@5"}));
}

TEST(Routine, EndsWithItsHostDestroyedOrDeactivatedAndReleasesItsFrame) {
    for (bool destroy : {true, false}) {
        QuietRuntime rt;
        auto& host = rt.createObject("h").addComponent<Host>();
        auto handle = host.startRoutine(host.guarded());
        // guarded() has already run to its first wait, so keep holds the second reference before
        // any step.
        EXPECT_EQ(host.alive.use_count(), 2);
        rt.step(kFrame);
        if (destroy)
            rt.destroy(host.object());
        else
            host.object().setActive(false);
        // Checked before the next step: the routine has to end inside destroy or setActive, not at
        // the end of the frame.
        EXPECT_FALSE(rt.routines().isRunning(handle)) << (destroy ? "destroyed" : "deactivated");
        EXPECT_EQ(host.alive.use_count(), 1);
        // One more frame has to pass without anything resuming the released coroutine.
        rt.step(kFrame);
    }
}

TEST(Routine, KeepsRunningWhileItsComponentIsDisabled) {
    std::vector<std::string> log;
    QuietRuntime rt;
    auto& host = rt.createObject("h").addComponent<Host>();
    host.log = &log;
    host.startRoutine(host.counter("c", 2));
    // Disabling the component, unlike deactivating its object, does not end the routine: c1 and
    // cdone follow in the next two frames.
    host.setEnabled(false);
    rt.step(kFrame);
    rt.step(kFrame);
    EXPECT_EQ(log.back(), "cdone");
}

TEST(Routine, StoppedByHandleAndRefusedOnAnInactiveHost) {
    std::vector<std::string> log;
    QuietRuntime rt;
    LogCapture capture(rt.log());
    auto& host = rt.createObject("h").addComponent<Host>();
    host.log = &log;
    auto fade = host.startRoutine(host.counter("fade", 10));
    rt.step(kFrame);
    host.stopRoutine(fade);
    rt.step(kFrame);
    // fade0 comes from the start and fade1 from the first frame; the frame after the stop adds
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"fade0", "fade1"}));
    host.stopRoutine(fade); // stopping twice is harmless

    host.object().setActive(false);
    // A refused start gives a handle that tests false and runs none of the body, so the log keeps
    // its two entries.
    EXPECT_FALSE(host.startRoutine(host.counter("never", 1)));
    EXPECT_TRUE(capture.contains("cannot start a routine"));
    EXPECT_TRUE(log.size() == 2);
}

TEST(Routine, AwaitingAnotherRoutineResumesWhenItEnds) {
    std::vector<std::string> log;
    QuietRuntime rt;
    auto& host = rt.createObject("h").addComponent<Host>();
    host.log = &log;
    host.startRoutine(host.nested());
    for (int i = 0; i < 3; ++i)
        rt.step(kFrame);
    // inner0 is logged at once, inner1 in frame 1 and innerdone in frame 2. The outer routine
    // resumes in that same frame, not one later.
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner0", "inner1", "innerdone",
                                             "outer end @2"}));
}

TEST(Routine, WaitUntilEndOfFrameAndPhysicsStepResumeInTheirPhases) {
    std::vector<std::string> order;
    QuietRuntime rt;
    bool flag = false;
    struct Phases : Cloneable<Phases> {
        std::vector<std::string>* order = nullptr;
        bool* flag = nullptr;
        Routine untilFlag() {
            co_await waitUntil([this] { return *flag; });
            order->push_back("until");
        }
        Routine frameEnd() {
            co_await endOfFrame();
            order->push_back("endOfFrame");
        }
        Routine physics() {
            co_await nextPhysicsStep();
            order->push_back(time().inPhysicsStep() ? "physics(in step)" : "physics(outside)");
        }
        void lateUpdate() override { order->push_back("lateUpdate"); }
    };
    auto& p = rt.createObject("p").addComponent<Phases>();
    p.order = &order;
    p.flag = &flag;
    rt.hooks(FramePhase::Render).subscribe([&] { order.push_back("render"); });
    rt.step(kFrame);
    // Drops the entries of the first frame, so the comparison covers just the frame after the
    // three starts.
    order.clear();
    p.startRoutine(p.untilFlag());
    p.startRoutine(p.frameEnd());
    p.startRoutine(p.physics());
    rt.step(kFrame);
    // The physics step falls between lateUpdate and render. untilFlag adds nothing while its flag
    // is false.
    EXPECT_EQ(order,
              (std::vector<std::string>{"lateUpdate", "physics(in step)", "render", "endOfFrame"}));
    flag = true;
    order.clear();
    rt.step(kFrame);
    // The condition is tested ahead of lateUpdate, so a flag set between frames takes effect early
    // in the next one.
    EXPECT_EQ(order.front(), "until");
}

TEST(Routine, ExceptionEndsTheRoutineWithALogLine) {
    QuietRuntime rt;
    LogCapture capture(rt.log());
    struct Bad : Cloneable<Bad> {
        Routine boom() {
            // The wait moves the failure out of startRoutine and into step, which has to contain
            // it and log it with the host object's name.
            co_await nextFrame();
            raiseError("[Weapon Manager] broken");
        }
    };
    auto& bad = rt.createObject("gun").addComponent<Bad>();
    auto h = bad.startRoutine(bad.boom());
    rt.step(kFrame);
    EXPECT_FALSE(bad.isRoutineRunning(h));
    EXPECT_TRUE(capture.contains("[Weapon Manager] broken (routine of 'gun')"));
}

} // namespace
