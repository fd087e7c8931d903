#pragma once

#include <chrono>
#include <cstdint>

namespace Zerk {

// The clock values of one runtime, all in seconds. Timers in the game are absolute times compared
// with now(). Inside a physics step delta() is the physics step length.
class Time {
public:
    // Game time since the runtime started: the sum of scaled frame times.
    double now() const { return now_; }
    // This frame's scaled frame time (may be 0), or the step length inside a physics step.
    double delta() const { return inPhysicsStep_ ? fixedDelta_ : delta_; }
    // This frame's frame time before scaling.
    double unscaledDelta() const { return unscaledDelta_; }
    // Sum of unscaled frame times: wall time under the real clock, simulated time under a fixed
    // one.
    double realTime() const { return realTime_; }
    // Frames stepped so far; 0 before the first frame, 1 during the first.
    uint64_t frameCount() const { return frameCount_; }

    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

    // Length of one physics step (1/50 s unless configured).
    double fixedDelta() const { return fixedDelta_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

private:
    double now_ = 0;
    double delta_ = 0;
    double unscaledDelta_ = 0;
    double realTime_ = 0;
    uint64_t frameCount_ = 0;
    double timeScale_ = 1;
    double fixedDelta_ = 1.0 / 50.0;
    bool inPhysicsStep_ = false;

    friend class Runtime;
};

// The window's clock: each tick() returns the wall time since the previous tick (0 on the first),
// capped so that a stall (debugger, window drag) does not become one huge frame.
class RealClock {
public:
    explicit RealClock(double maxFrame = 0.25) : maxFrame_(maxFrame) {}
    double tick() {
        auto t = std::chrono::steady_clock::now();
        double dt = started_ ? std::chrono::duration<double>(t - last_).count() : 0.0;
        started_ = true;
        last_ = t;
        return dt > maxFrame_ ? maxFrame_ : dt;
    }

private:
    double maxFrame_;
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

} // namespace Zerk
