#pragma once

#include "platform/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Zerk {

class Component;
class Runtime;
class Scheduler;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind {
        None,
        NextFrame,
        Seconds,
        RealSeconds,
        Until,
        EndOfFrame,
        PhysicsStep,
        Child
    };
    Kind kind = Kind::None;
    double seconds = 0;
    std::function<bool()> until;
    uint64_t child = 0;
};

// Multi-frame work: a C++20 coroutine that suspends at frame boundaries on the main thread.
//
//     Routine Fader::fade() {
//         while (alpha > 0) { alpha -= time().delta(); co_await nextFrame(); }
//         co_await seconds(2);
//     }
//     RoutineHandle h = startRoutine(fade());
//
// A routine is lazy: nothing runs until a component (or the runtime) starts it; then it runs at
// once up to its first co_await. It ends when its body returns, when it is stopped, or when its
// host component is destroyed or its object deactivated. A routine may co_await another Routine,
// which then runs as its child and resumes the parent when it ends.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Scheduler* scheduler = nullptr;
        uint64_t id = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // co_await child: runs the child under the parent's host until it ends.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names a started routine. Stays valid (and reads as not running) after the routine ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
} // namespace detail

namespace detail {
inline WaitAwaiter waitFor(RoutineWait::Kind kind, double seconds = 0,
                           std::function<bool()> until = {}) {
    RoutineWait w;
    w.kind = kind;
    w.seconds = seconds;
    w.until = std::move(until);
    return WaitAwaiter{std::move(w)};
}
} // namespace detail

// Resume in the next frame's routine phase.
inline detail::WaitAwaiter nextFrame() {
    return detail::waitFor(RoutineWait::Kind::NextFrame);
}
// Resume in the first routine phase, on a later frame, at which t seconds of game time have passed.
inline detail::WaitAwaiter seconds(double t) {
    return detail::waitFor(RoutineWait::Kind::Seconds, t);
}
// Like seconds(), but on unscaled time (runs while the time scale is 0).
inline detail::WaitAwaiter realSeconds(double t) {
    return detail::waitFor(RoutineWait::Kind::RealSeconds, t);
}
// Resume in the first routine phase, on a later frame, in which the predicate holds.
inline detail::WaitAwaiter waitUntil(std::function<bool()> predicate) {
    return detail::waitFor(RoutineWait::Kind::Until, 0, std::move(predicate));
}
// Resume at the end of the frame, after rendering.
inline detail::WaitAwaiter endOfFrame() {
    return detail::waitFor(RoutineWait::Kind::EndOfFrame);
}
// Resume after the next physics step and its callbacks.
inline detail::WaitAwaiter nextPhysicsStep() {
    return detail::waitFor(RoutineWait::Kind::PhysicsStep);
}

// Runs the routines of one runtime. Routines resume in the order they were started.
class Scheduler {
public:
    explicit Scheduler(Runtime& runtime) : runtime_(runtime) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // `host` may be null for a routine owned by the runtime itself; such a routine ends only when
    // it returns or is stopped.
    RoutineHandle start(Routine routine, Component* host);
    // Safe from inside the routine itself and for routines that already ended.
    void stop(RoutineHandle handle);
    void stopAll(const Component& host);
    bool isRunning(RoutineHandle handle) const;
    size_t runningCount() const;

    // The runtime's frame calls these.
    void resumeFrame();
    void resumeEndOfFrame();
    void resumePhysicsStep();
    void stopAll();

private:
    struct Entry {
        uint64_t id = 0;
        Routine::Handle handle;
        Component* host = nullptr;
        std::shared_ptr<Liveness> hostLife;
        uint64_t parent = 0;
        uint64_t suspendedFrame = 0;
        uint64_t suspendedPass = 0;
        double due = 0;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
    };

    uint64_t startEntry(Routine::Handle handle, Component* host, uint64_t parent);
    Entry* find(uint64_t id);
    const Entry* find(uint64_t id) const;
    bool hostGone(const Entry& e) const;
    bool ready(Entry& e, RoutineWait::Kind pass);
    // Resumes the routine until its next suspension; on its end, resumes a waiting parent.
    void run(Entry& e);
    void finish(Entry& e);
    void resumePass(RoutineWait::Kind pass);
    void sweep();

    Runtime& runtime_;
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    uint64_t pass_ = 0;
    int depth_ = 0;

    friend class Routine;
};

} // namespace Zerk
