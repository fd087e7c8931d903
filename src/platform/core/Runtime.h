#pragma once

#include "platform/core/Component.h"
#include "platform/core/Error.h"
#include "platform/core/Event.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ServiceMap.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

#include <array>
#include <cstdint>
#include <exception>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

// Where later layers hook into the frame. A frame runs, in order:
//   due timed destructions → Input → ReceiveNetwork → start, update → routines → Animation →
//   lateUpdate → physics steps (fixedUpdate, PhysicsStep hooks, routines waiting for the step) →
//   Serialize → Send → Render → end-of-frame routines → scene activation → teardown of what was
//   destroyed.
enum class FramePhase { Input, ReceiveNetwork, Animation, PhysicsStep, Serialize, Send, Render };
constexpr size_t kFramePhaseCount = 7;

// What kind of platform the runtime presents to the game (tests set these).
struct PlatformInfo {
    bool editor = false;
    bool web = false;
    bool mobile = false;
    bool console = false;
};

struct RuntimeOptions {
    // Prefixes this runtime's console log lines ("client 2").
    std::string name;
    uint64_t seed = 1;
    double fixedDelta = 1.0 / 50.0;
    // Physics steps one frame may run at most; the rest of a long frame is dropped.
    int maxPhysicsStepsPerFrame = 8;
};

// One client (or the game's half of one process): its scenes, clock, random generator, log,
// routines and services. Nothing in the engine is process-wide, so a test can run a server and
// several runtimes side by side and step them together.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    // Shuts down (quit notice, teardown) if that has not happened yet.
    ~Runtime();

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return scenes_; }
    Scheduler& routines() { return scheduler_; }
    LayerNames& layers() { return layers_; }
    PlatformInfo& platform() { return platform_; }
    ServiceMap& services() { return services_; }

    // The service of type T, or null.
    template <class T>
    T* service() const {
        return services_.get<T>();
    }
    template <class T>
    T& setService(std::unique_ptr<T> service) {
        return services_.set<T>(std::move(service));
    }

    Scene& activeScene() const { return scenes_.activeScene(); }

    // A new empty object in the active scene (or under `parent`, in the parent's scene).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);

    // Copies a template (or a live object, with its components' current state) into the active
    // scene, or under `parent` in its scene. The creation callbacks of the copy have run when
    // these return. Without a pose the copy keeps the original's local pose; with one, the pose is
    // the copy's world pose.
    SceneObject& instantiate(const Template& original, SceneObject* parent = nullptr);
    SceneObject& instantiate(const Template& original, const glm::vec3& position,
                             const glm::quat& rotation, SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, const glm::vec3& position,
                             const glm::quat& rotation, SceneObject* parent = nullptr);
    // Instantiates into a given scene (as a root).
    SceneObject& instantiateInto(Scene& scene, const SceneObject& original);
    // Instantiates several originals into a scene as roots, in order, sharing one reference remap:
    // a reference from one original into another reaches the other's copy. Creation callbacks run
    // once every copy is made. Returns the copies, in the order of `originals`.
    std::vector<SceneObject*> instantiateInto(Scene& scene,
                                              const std::vector<const SceneObject*>& originals);

    // Destroys an object with its children, or one component: it reads as absent at once and is
    // torn down (onDisable, onDestroy) at the end of the frame. With a delay, on game time: the
    // destruction happens at the start of the first frame whose game time has reached it.
    void destroy(SceneObject& object, double delay = 0);
    void destroy(Component& component, double delay = 0);

    // Scene queries over every loaded scene (in SceneManager::loadedScenes order); see Scene.
    template <class T>
    T* findObjectOfType() const {
        for (Scene* s : scenes_.loadedScenes())
            if (T* t = s->findObjectOfType<T>())
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Scene* s : scenes_.loadedScenes())
            for (T* t : s->findObjectsOfType<T>())
                out.push_back(t);
        return out;
    }
    SceneObject* findWithTag(std::string_view tag) const;

    // Runs one frame of `dt` unscaled seconds (a fixed step in tests and headless, the real clock's
    // tick in the window). A call from inside a frame is refused with a log line.
    void step(double dt);
    bool inFrame() const { return inFrame_; }

    // Hooks of later layers; see FramePhase for where each runs. What a hook throws is logged and
    // ends that phase's hooks for the frame; the frame goes on.
    Event<>& hooks(FramePhase phase) { return hooks_[static_cast<size_t>(phase)]; }

    // Runs `fn`, logging what it throws ("<text> (<context>)") instead of passing it on: the way
    // every layer calls into game code (trigger callbacks, network handlers). False if it threw.
    template <class F>
    bool guarded(std::string_view context, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            log_.error("{} ({})", e.what(), context);
            return false;
        }
    }

    // Asks the loop to stop after the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // True from the start of shutdown().
    bool isQuitting() const { return quitting_; }
    // Sends onApplicationQuit to every created component, then destroys every object (their
    // onDisable and onDestroy run), stops every routine and destroys the services. Idempotent.
    // Called inside a frame it only requests quit; the loop then shuts down after the frame.
    void shutdown();

private:
    void registerObject(SceneObject& object);
    void registerComponent(Component& component);
    // Creation and enable callbacks for objects that became active, in the given order.
    void activateObjects(const std::vector<SceneObject*>& objects);
    void activateTree(SceneObject& root);
    void deactivated(const std::vector<SceneObject*>& objects);
    void createAndEnable(Component& component);
    void disableComponent(Component& component);
    SceneObject& copyTree(const SceneObject& original, Scene& scene, SceneObject* parent,
                          const glm::vec3* position, const glm::quat* rotation);
    // Copies each original as a new object (under `parent`, or a root of `scene`), sharing one
    // remap, and remaps every clone's references; nothing is activated yet. On a failure nothing
    // of the copies stays behind.
    std::vector<SceneObject*> copyTrees(const std::vector<const SceneObject*>& originals,
                                        Scene& scene, SceneObject* parent);
    void startPass();
    void updatePass(void (Component::*callback)(), const char* what);
    void physicsSteps();
    // Schedules a destruction on game time; false when there is no delay to wait for.
    bool destroyLater(Object& target, double delay);
    void runDueDestroys();
    void teardown();
    void tearDownComponent(Component& component);
    void tearDownObject(SceneObject& object);
    void compactOrder();
    // Runs one callback, logging (not propagating) what it throws.
    void call(Component& component, void (Component::*callback)(), const char* what);
    void runHooks(FramePhase phase);

    struct TimedDestroy {
        Ref<Object> target;
        double due;
    };

    RuntimeOptions options_;
    Log log_;
    Time time_;
    Random random_;
    LayerNames layers_;
    PlatformInfo platform_;
    ServiceMap services_;
    Scheduler scheduler_{*this};
    std::array<Event<>, kFramePhaseCount> hooks_;
    std::vector<Component*> order_; // creation order; null where a component was torn down
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<SceneObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    double physicsAccumulator_ = 0;
    int64_t nextInstanceId_ = 1;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool quitting_ = false;
    bool shutDown_ = false;
    SceneManager scenes_{*this}; // last: its scenes go before everything they use

    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
};

} // namespace Zerk
