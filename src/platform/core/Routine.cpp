/*
 * Drives coroutines as numbered entries in a list: start() runs one up to its first suspension,
 * the resume passes continue those whose wait is over, and finish() destroys the coroutine and
 * wakes a parent that awaited it. Awaiting a Routine hands its coroutine to the scheduler as a
 * child entry that knows its parent by id. Finished entries stay in the list until sweep() runs
 * with no routine body active, so the loops go by index while routines start and stop one another.
 */
#include "platform/core/Routine.h"

#include "platform/core/Runtime.h"

#include <algorithm>

namespace Zerk {

namespace {
// Tolerance for deadlines, so a sum of frame times that rounds just short of the due time still
// counts as reached.
constexpr double kTimeEpsilon = 1e-9;
}

// A coroutine has one owner: the one held so far is destroyed, and the source is emptied so that
// its destructor frees nothing.
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

// Starts the awaited routine under the parent's host. The result tells the language whether the
// parent really suspends.
bool Routine::await_suspend(Handle parent) {
    Scheduler* scheduler = parent.promise().scheduler;
    if (!scheduler) {
        // Awaited outside the scheduler (cannot happen for started routines): run nothing.
        return false;
    }
    const uint64_t parentId = parent.promise().id;
    Scheduler::Entry* parentEntry = scheduler->find(parentId);
    Component* host = parentEntry ? parentEntry->host : nullptr;
    const uint64_t child = scheduler->startEntry(release(), host, parentId);
    // When a child ends inside startEntry(), finish() sees the parent as still running and does
    // not resume it. Setting a Child wait now would therefore leave the parent waiting forever.
    if (!scheduler->isRunning(RoutineHandle{child}))
        return false; // ended at once: the parent carries on without suspending
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Child;
    wait.child = child;
    parent.promise().wait = std::move(wait);
    return true;
}

Scheduler::~Scheduler() {
    stopAll();
}

RoutineHandle Scheduler::start(Routine routine, Component* host) {
    Routine::Handle h = routine.release();
    if (!h)
        return {};
    if (host && !(host->alive() && host->object().activeInHierarchy())) {
        runtime_.log().warning("[Routine] {} on '{}' cannot start a routine while its object is "
                               "inactive or destroyed",
                               host->typeName(), host->name());
        // release() took ownership away from the Routine, so the refused coroutine has to be freed
        // by hand.
        h.destroy();
        return {};
    }
    return RoutineHandle{startEntry(h, host, 0)};
}

uint64_t Scheduler::startEntry(Routine::Handle handle, Component* host, uint64_t parent) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->handle = handle;
    entry->host = host;
    if (host)
        entry->hostLife = host->liveness();
    entry->parent = parent;
    handle.promise().scheduler = this;
    handle.promise().id = entry->id;
    // Entries live on the heap, so this reference survives entries_ growing when the body starts
    // more routines.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    run(e);
    return e.id;
}

Scheduler::Entry* Scheduler::find(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id)
            return e.get();
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(uint64_t id) const {
    for (auto& e : entries_)
        if (e->id == id)
            return e.get();
    return nullptr;
}

bool Scheduler::hostGone(const Entry& e) const {
    // The shared liveness flag is read before the host itself, because the host may already be
    // freed. A routine without a host is never gone.
    return e.host && (!e.hostLife->alive || !e.host->object().activeInHierarchy());
}

void Scheduler::run(Entry& e) {
    if (e.finished || e.running)
        return;
    e.running = true;
    ++depth_;
    // Clears the old wait, including its predicate. A suspension that sets no new one leaves
    // Kind::None, which ready() treats like NextFrame.
    e.handle.promise().wait = {};
    e.handle.resume();
    --depth_;
    e.running = false;
    auto& promise = e.handle.promise();
    // An exception ends only this routine. It is logged, not passed on, so a waiting parent
    // resumes as if the child had returned.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            runtime_.log().error("{} (routine of '{}')", ex.what(),
                                 e.host && e.hostLife->alive ? e.host->name() : "runtime");
        } catch (...) {
            runtime_.log().error("[Routine] A routine ended with an unknown exception");
        }
        finish(e);
        return;
    }
    if (e.handle.done() || e.stopRequested) {
        finish(e);
        return;
    }
    const Time& time = runtime_.time();
    e.suspendedFrame = time.frameCount();
    e.suspendedPass = pass_;
    // Deadlines count from the moment of suspension: seconds(2) reached at game time 10 is due at
    // 12.
    if (promise.wait.kind == RoutineWait::Kind::Seconds)
        e.due = time.now() + promise.wait.seconds;
    else if (promise.wait.kind == RoutineWait::Kind::RealSeconds)
        e.due = time.realTime() + promise.wait.seconds;
}

void Scheduler::finish(Entry& e) {
    if (e.finished)
        return;
    // A coroutine cannot be destroyed while its body executes. The request is noted, and run()
    // finishes the entry once the body suspends or returns.
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    // Set before the children are stopped, so that a dying child finds its parent finished and
    // does not resume it.
    e.finished = true;
    e.handle.destroy();
    e.handle = {};
    // Children die with their parent.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->parent == e.id && !entries_[i]->finished)
            finish(*entries_[i]);
    // A parent waiting for this child resumes at once.
    if (e.parent) {
        Entry* parent = find(e.parent);
        if (parent && !parent->finished && !parent->running &&
            parent->handle.promise().wait.kind == RoutineWait::Kind::Child &&
            parent->handle.promise().wait.child == e.id) {
            if (hostGone(*parent))
                finish(*parent);
            else
                run(*parent);
        }
    }
}

bool Scheduler::ready(Entry& e, RoutineWait::Kind pass) {
    if (e.finished || e.running)
        return false;
    if (hostGone(e)) {
        finish(e);
        return false;
    }
    const Time& time = runtime_.time();
    RoutineWait& wait = e.handle.promise().wait;
    const bool laterFrame = time.frameCount() > e.suspendedFrame;
    // A routine that waits for a physics step during pass 7 is not resumed again in pass 7. Pass 8
    // may resume it even within the same frame, which the frame test would forbid.
    const bool laterPass = e.suspendedPass < pass_;
    switch (pass) {
    case RoutineWait::Kind::EndOfFrame:
        return wait.kind == RoutineWait::Kind::EndOfFrame && laterPass;
    case RoutineWait::Kind::PhysicsStep:
        return wait.kind == RoutineWait::Kind::PhysicsStep && laterPass;
    default:
        break;
    }
    switch (wait.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame:
        return laterFrame;
    case RoutineWait::Kind::Seconds:
        return laterFrame && time.now() + kTimeEpsilon >= e.due;
    case RoutineWait::Kind::RealSeconds:
        return laterFrame && time.realTime() + kTimeEpsilon >= e.due;
    case RoutineWait::Kind::Until:
        if (!laterFrame)
            return false;
        try {
            // An empty predicate counts as fulfilled; one that throws ends the routine.
            return !wait.until || wait.until();
        } catch (const std::exception& ex) {
            runtime_.log().error("{} (wait condition of a routine)", ex.what());
            finish(e);
            return false;
        }
    // Child waits are ended by finish(), and the end-of-frame and physics waits by their own
    // passes.
    default:
        return false;
    }
}

void Scheduler::resumePass(RoutineWait::Kind pass) {
    ++pass_;
    const size_t count = entries_.size(); // routines started during the pass wait for the next
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (ready(*e, pass))
            run(*e);
    }
    sweep();
}

void Scheduler::resumeFrame() {
    resumePass(RoutineWait::Kind::NextFrame);
}
void Scheduler::resumeEndOfFrame() {
    resumePass(RoutineWait::Kind::EndOfFrame);
}
void Scheduler::resumePhysicsStep() {
    resumePass(RoutineWait::Kind::PhysicsStep);
}

void Scheduler::sweep() {
    // While a body runs, callers up the stack still hold references to entries, so nothing is
    // removed then.
    if (depth_ == 0)
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->finished; });
}

void Scheduler::stop(RoutineHandle handle) {
    if (Entry* e = find(handle.id))
        finish(*e);
}

void Scheduler::stopAll(const Component& host) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->host == &host && !entries_[i]->finished)
            finish(*entries_[i]);
}

void Scheduler::stopAll() {
    for (size_t i = 0; i < entries_.size(); ++i)
        finish(*entries_[i]);
    sweep();
}

bool Scheduler::isRunning(RoutineHandle handle) const {
    const Entry* e = find(handle.id);
    return e && !e->finished;
}

size_t Scheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->finished; }));
}

} // namespace Zerk
