/*
 * Runs a game world frame by frame: step() advances the clock, then goes through due destroys,
 * hooks, component callbacks, routines, physics steps and scene loads in a fixed order, and ends
 * with teardown(). Components are visited through order_, a list in registration order whose slots
 * turn null on removal and are packed later. Destruction has two stages: destroy() marks the
 * target dead and stops its routines at once, while onDisable, onDestroy and the freeing wait for
 * teardown(). Callbacks can change the world during a pass, so the passes walk by index and test
 * each component's flags just before calling it.
 */
#include "platform/core/Runtime.h"

#include <exception>

namespace Zerk {

namespace {
// Game-time comparisons absorb the rounding of summed frame times (50 × 0.02 s is not exactly 1).
constexpr double kTimeEpsilon = 1e-9;
} // namespace

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), log_(options_.name), random_(options_.seed) {
    // A step of 0 would take nothing off the accumulator in physicsSteps(), so zero, negative and
    // NaN values fall back to 0.02 s.
    time_.fixedDelta_ = options_.fixedDelta > 0 ? options_.fixedDelta : 1.0 / 50.0;
}

Runtime::~Runtime() {
    shutdown();
}

SceneObject& Runtime::createObject(std::string name, SceneObject* parent) {
    // A child belongs to its parent's scene; the active scene is used only when there is no such
    // scene.
    Scene& scene = parent && parent->scene() ? *parent->scene() : activeScene();
    return scene.createObject(std::move(name), parent);
}

void Runtime::registerObject(SceneObject& object) {
    object.setInstanceId(nextInstanceId_++);
}

void Runtime::registerComponent(Component& component) {
    component.setInstanceId(nextInstanceId_++);
    // The component remembers its slot, so teardown can clear it without a search.
    component.order_ = order_.size();
    order_.push_back(&component);
}

// Confines a std::exception to the callback that threw it: it is logged with the component's name,
// and the rest of the pass goes on.
void Runtime::call(Component& component, void (Component::*callback)(), const char* what) {
    try {
        (component.*callback)();
    } catch (const std::exception& e) {
        log_.error("{} ({} on '{}', {})", e.what(), component.typeName(), component.name(), what);
    }
}

void Runtime::runHooks(FramePhase phase) {
    // Indexed by the phase's value, so the entries must keep the order of FramePhase.
    static constexpr const char* names[kFramePhaseCount] = {
        "input hook",        "network receive hook", "animation hook",
        "physics step hook", "serialization hook",   "send hook",
        "render hook"};
    guarded(names[static_cast<size_t>(phase)], [&] { hooks(phase).invoke(); });
}

// onCreate runs once, even on a disabled component. The conditions for onEnable are tested after
// it, since onCreate may disable or destroy the component. Each flag is set before its call, so a
// nested activation does not repeat the callback.
void Runtime::createAndEnable(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        c.createdFrame_ = time_.frameCount_;
        call(c, &Component::onCreate, "onCreate");
    }
    if (c.alive() && c.enabled_ && !c.enableNotified_ && c.object_->activeInHierarchy_) {
        c.enableNotified_ = true;
        call(c, &Component::onEnable, "onEnable");
    }
}

// Disabling stops the callbacks, not the routines: those end with the object's activity.
void Runtime::disableComponent(Component& c) {
    // Pairs the callbacks: onDisable runs only if onEnable was called before it, and once for each
    // such call.
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        call(c, &Component::onDisable, "onDisable");
    }
}

void Runtime::activateObjects(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects) {
        // Each callback may deactivate, destroy or extend what follows; re-check every time.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->alive() || !o->activeInHierarchy_)
                break;
            Component& c = *o->components_[i];
            if (c.alive())
                createAndEnable(c);
        }
    }
}

void Runtime::activateTree(SceneObject& root) {
    // The objects are gathered before any callback runs, because callbacks can add or move objects
    // while the tree is being walked.
    std::vector<SceneObject*> objects;
    root.visit([&](SceneObject& o) {
        if (!o.activeInHierarchy_)
            return true;
        objects.push_back(&o);
        return true;
    });
    activateObjects(objects);
}

void Runtime::deactivated(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Routines end with their host's activity even on a disabled component.
            scheduler_.stopAll(c);
            if (c.enableNotified_) {
                c.enableNotified_ = false;
                call(c, &Component::onDisable, "onDisable");
            }
        }
}

std::vector<SceneObject*> Runtime::copyTrees(const std::vector<const SceneObject*>& originals,
                                             Scene& scene, SceneObject* parent) {
    // All checks come before the first copy, so a refused call leaves nothing behind.
    for (const SceneObject* original : originals) {
        if (!original->alive())
            throw Error("[Runtime] Cannot instantiate the destroyed object '" + original->name() +
                        "'");
        if (parent && (parent->isTemplateObject() || !parent->alive()))
            throw Error("[Runtime] Cannot instantiate '" + original->name() + "' under '" +
                        parent->name() + "': it is destroyed or part of a template");
    }
    std::vector<SceneObject*> roots;
    RefRemap remap;
    CopiedComponents copies;
    try {
        for (const SceneObject* original : originals) {
            roots.push_back(&scene.createObject(original->name(), parent));
            roots.back()->copyFrom(*original, remap, copies);
        }
        // References are remapped only after everything is copied, because one may point to an
        // object copied later, even under another root of the same call.
        for (auto& [original, copy] : copies)
            copy->remapRefs(remap);
    } catch (...) {
        for (SceneObject* root : roots)
            destroy(*root); // no half-made copy stays behind; none of it has run
        throw;
    }
    return roots;
}

SceneObject& Runtime::copyTree(const SceneObject& original, Scene& scene, SceneObject* parent,
                               const glm::vec3* position, const glm::quat* rotation) {
    SceneObject& root = *copyTrees({&original}, scene, parent).front();
    // Placed before activation, so that onCreate and onEnable already see the final position and
    // rotation.
    if (position)
        root.transform_.setPosition(*position);
    if (rotation)
        root.transform_.setRotation(*rotation);
    // While the scene holds its lifecycle, the copy gets no callbacks here.
    if (!scene.holdLifecycle_)
        activateTree(root);
    return root;
}

SceneObject& Runtime::instantiate(const Template& original, SceneObject* parent) {
    return instantiate(original.root(), parent);
}

SceneObject& Runtime::instantiate(const Template& original, const glm::vec3& position,
                                  const glm::quat& rotation, SceneObject* parent) {
    return instantiate(original.root(), position, rotation, parent);
}

SceneObject& Runtime::instantiate(const SceneObject& original, SceneObject* parent) {
    Scene& scene = parent && parent->scene() ? *parent->scene() : activeScene();
    return copyTree(original, scene, parent, nullptr, nullptr);
}

SceneObject& Runtime::instantiate(const SceneObject& original, const glm::vec3& position,
                                  const glm::quat& rotation, SceneObject* parent) {
    Scene& scene = parent && parent->scene() ? *parent->scene() : activeScene();
    return copyTree(original, scene, parent, &position, &rotation);
}

SceneObject& Runtime::instantiateInto(Scene& scene, const SceneObject& original) {
    return copyTree(original, scene, nullptr, nullptr, nullptr);
}

std::vector<SceneObject*>
Runtime::instantiateInto(Scene& scene, const std::vector<const SceneObject*>& originals) {
    // All roots are copied and remapped before the first one is activated, so a callback in one
    // root can already use its references into another.
    std::vector<SceneObject*> roots = copyTrees(originals, scene, nullptr);
    if (!scene.holdLifecycle_)
        for (SceneObject* root : roots)
            activateTree(*root);
    return roots;
}

bool Runtime::destroyLater(Object& target, double delay) {
    // False means the caller has to destroy the target now. The negated test sends NaN the same
    // way as zero and negative delays.
    if (!(delay > 0))
        return false;
    // The Ref turns empty if the target is destroyed earlier by other means, and runDueDestroys()
    // then drops the entry.
    timedDestroys_.push_back({Ref<Object>(&target), time_.now_ + delay});
    return true;
}

void Runtime::destroy(SceneObject& object, double delay) {
    if (object.isTemplateObject())
        throw Error("[Runtime] '" + object.name() +
                    "' belongs to a template and cannot be destroyed");
    if (!object.alive() || destroyLater(object, delay))
        return;
    // The whole tree reads as dead from here on, but only its top object is queued. A later
    // destroy() on any object in it returns early at the alive() test.
    object.visit([&](SceneObject& o) {
        o.markDestroyed();
        for (auto& c : o.components_) {
            c->markDestroyed();
            scheduler_.stopAll(*c);
        }
        return true;
    });
    doomedObjects_.push_back(&object);
}

void Runtime::destroy(Component& component, double delay) {
    if (component.object().isTemplateObject())
        throw Error("[Runtime] " + component.typeName() +
                    " belongs to a template and cannot be destroyed");
    if (!component.alive() || destroyLater(component, delay))
        return;
    component.markDestroyed();
    scheduler_.stopAll(component);
    doomedComponents_.push_back(&component);
}

SceneObject* Runtime::findWithTag(std::string_view tag) const {
    for (Scene* s : scenes_.loadedScenes())
        if (SceneObject* o = s->findWithTag(tag))
            return o;
    return nullptr;
}

void Runtime::runDueDestroys() {
    if (timedDestroys_.empty())
        return;
    std::vector<TimedDestroy> due;
    // Due entries move to a local list, so destroy() runs only after the filtering is complete.
    // The tolerance lets a target due at 1.0 go when the clock reads 0.9999999999.
    std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
        if (!t.target)
            return true;
        if (time_.now_ + kTimeEpsilon < t.due)
            return false;
        due.push_back(t);
        return true;
    });
    for (auto& t : due) {
        // An earlier destroy in this loop may have taken the target along; get() then gives null,
        // and both casts fail harmlessly.
        if (auto* o = dynamic_cast<SceneObject*>(t.target.get()))
            destroy(*o);
        else if (auto* c = dynamic_cast<Component*>(t.target.get()))
            destroy(*c);
    }
}

void Runtime::startPass() {
    for (size_t i = 0; i < order_.size(); ++i) {
        Component* c = order_[i];
        // A component created in frame 5 starts in frame 6 at the earliest. Those registered
        // during this pass are reached by the growing loop but fail the frame test.
        if (c && !c->started_ && c->created_ && c->enabled_ && c->alive() &&
            c->object_->activeInHierarchy_ && c->createdFrame_ < time_.frameCount_) {
            c->started_ = true;
            call(*c, &Component::start, "start");
        }
    }
}

void Runtime::updatePass(void (Component::*callback)(), const char* what) {
    for (size_t i = 0; i < order_.size(); ++i) {
        Component* c = order_[i];
        // Requiring started_ keeps update, lateUpdate and fixedUpdate from running before start.
        if (c && c->started_ && c->enabled_ && c->alive() && c->object_->activeInHierarchy_)
            call(*c, callback, what);
    }
}

void Runtime::physicsSteps() {
    // Frame time is saved up and spent in fixed portions: with a step of 0.02, a frame of 0.05
    // runs two steps and carries 0.01 into the next frame.
    physicsAccumulator_ += time_.delta_;
    int steps = 0;
    while (physicsAccumulator_ + kTimeEpsilon >= time_.fixedDelta_) {
        if (steps == options_.maxPhysicsStepsPerFrame) {
            physicsAccumulator_ = 0; // fall behind rather than spiral
            break;
        }
        physicsAccumulator_ -= time_.fixedDelta_;
        ++steps;
        time_.inPhysicsStep_ = true;
        updatePass(&Component::fixedUpdate, "fixedUpdate");
        runHooks(FramePhase::PhysicsStep);
        scheduler_.resumePhysicsStep();
        time_.inPhysicsStep_ = false;
    }
    // The tolerance can admit a step slightly early, which leaves a tiny negative rest.
    if (physicsAccumulator_ < 0)
        physicsAccumulator_ = 0;
}

void Runtime::step(double dt) {
    if (shutDown_)
        return;
    if (inFrame_) {
        log_.error("[Runtime] step() called from inside a frame; ignored");
        return;
    }
    if (!(dt >= 0))
        dt = 0; // NaN or negative: a frame without time
    inFrame_ = true;
    ++time_.frameCount_;
    time_.unscaledDelta_ = dt;
    // Game time is scaled, real time is not: a dt of 0.02 at time scale 0.5 adds 0.01 to now_ and
    // 0.02 to realTime_.
    time_.delta_ = dt * time_.timeScale_;
    time_.now_ += time_.delta_;
    time_.realTime_ += dt;

    runDueDestroys();
    runHooks(FramePhase::Input);
    runHooks(FramePhase::ReceiveNetwork);
    // Comes before update, so a component gets start and its first update in the same frame.
    startPass();
    updatePass(&Component::update, "update");
    scheduler_.resumeFrame();
    runHooks(FramePhase::Animation);
    updatePass(&Component::lateUpdate, "lateUpdate");
    physicsSteps();
    runHooks(FramePhase::Serialize);
    runHooks(FramePhase::Send);
    runHooks(FramePhase::Render);
    scheduler_.resumeEndOfFrame();
    scenes_.advanceLoads();
    // Kept behind all passes, because it frees components and may repack order_, which the passes
    // walk by index.
    teardown();
    inFrame_ = false;
}

void Runtime::tearDownComponent(Component& c) {
    // A component can be reached twice, by its own destroy and through its object; the flag keeps
    // its callbacks from repeating.
    if (c.tornDown_)
        return;
    c.tornDown_ = true;
    scheduler_.stopAll(c);
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        call(c, &Component::onDisable, "onDisable");
    }
    // onDestroy answers onCreate, so a component that was never created does not get it.
    if (c.created_)
        call(c, &Component::onDestroy, "onDestroy");
}

void Runtime::tearDownObject(SceneObject& root) {
    std::vector<SceneObject*> objects;
    std::vector<SceneObject*> pending{&root};
    while (!pending.empty()) {
        SceneObject* o = pending.back();
        pending.pop_back();
        objects.push_back(o);
        // Pushed in reverse, so the stack yields children in their stored order, each parent
        // before its children.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            pending.push_back(it->get());
    }
    for (SceneObject* o : objects)
        for (size_t i = 0; i < o->components_.size(); ++i)
            tearDownComponent(*o->components_[i]);
    // Cleared after the callbacks and before the tree is freed; a slot left set would point to
    // freed memory in the next pass.
    for (SceneObject* o : objects)
        for (auto& c : o->components_)
            order_[c->order_] = nullptr;
    root.detachFromOwner(); // the returned owner frees the tree here
}

void Runtime::teardown() {
    // onDisable and onDestroy may destroy more, so each round works on swapped-out lists and the
    // loop runs until no new targets appear.
    while (!doomedComponents_.empty() || !doomedObjects_.empty()) {
        std::vector<Component*> components;
        components.swap(doomedComponents_);
        for (Component* c : components) {
            if (!c->object_->alive())
                continue; // goes with its object
            tearDownComponent(*c);
            order_[c->order_] = nullptr;
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<SceneObject*> objects;
        objects.swap(doomedObjects_);
        // A destroyed object takes its children with it: tear down only the topmost ones.
        std::vector<SceneObject*> roots;
        // If a child and then its parent were destroyed in one frame, both are queued, but the
        // child's parent is dead, so only the parent is kept. The choice is made before any
        // freeing, since parent_ could not be read afterwards.
        for (SceneObject* o : objects)
            if (!o->parent_ || o->parent_->alive())
                roots.push_back(o);
        for (SceneObject* o : roots)
            tearDownObject(*o);
    }
    compactOrder();
    scenes_.releaseUnloaded();
}

void Runtime::compactOrder() {
    size_t live = 0;
    for (Component* c : order_)
        live += c ? 1 : 0;
    // Packs once at least half of the slots are empty or 1024 of them are. With 200 live out of
    // 300 the list stays; with 1900 out of 3000, 1100 are empty and it is packed.
    if (live * 2 > order_.size() && order_.size() - live < 1024)
        return;
    std::vector<Component*> packed;
    packed.reserve(live);
    for (Component* c : order_)
        if (c) {
            // The stored slot has to follow the move, or teardown would clear another component's
            // entry.
            c->order_ = packed.size();
            packed.push_back(c);
        }
    order_.swap(packed);
}

void Runtime::shutdown() {
    if (shutDown_)
        return;
    // Within a frame this only asks to quit; shutdown() has to be called again after the frame to
    // do the work.
    if (inFrame_) {
        quit(); // tearing down under the running frame would free what it is iterating
        return;
    }
    quitting_ = true;
    // onApplicationQuit goes out while the scenes are still loaded, before anything is torn down.
    for (size_t i = 0; i < order_.size(); ++i) {
        Component* c = order_[i];
        if (c && c->alive() && c->created_)
            call(*c, &Component::onApplicationQuit, "onApplicationQuit");
    }
    scheduler_.stopAll();
    scenes_.unloadAll();
    teardown();
    // Callbacks during teardown may have started new routines, so these are stopped as well.
    scheduler_.stopAll();
    shutDown_ = true;
    // Services go last, so the callbacks above run before they are cleared.
    services_.clear();
}

} // namespace Zerk
