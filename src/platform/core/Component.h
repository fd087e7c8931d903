#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace Zerk {

class Log;
class Random;
class RefRemap;
class Runtime;
class Scene;
class SceneObject;
class Time;
class Transform;

// A piece of behaviour attached to a scene object.
//
// The lifecycle, as the runtime drives it:
// - onCreate: once, when the object is first active in the hierarchy: inside instantiate, inside
//   addComponent on an active object, or at scene load, before the caller gets the object back.
//   An object loaded or created inactive gets it only when first activated.
// - onEnable / onDisable: whenever the component becomes (or stops being) enabled on an object
//   active in the hierarchy; onDisable also precedes onDestroy.
// - start: once, before the first update, on a frame after the one of creation, and only once
//   the component is enabled on an active object.
// - update, then routines, then lateUpdate, every frame, for enabled components of active
//   objects, in creation order; fixedUpdate before each physics step.
// - onDestroy: once, at the end of the frame in which the component or its object was destroyed
//   (only for components that got onCreate).
// - onApplicationQuit: to every created component, before the quit teardown destroys anything.
// A callback that throws is logged with its object's name; the frame goes on.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;
    // The runtime of the object; throws Error for a component inside a template.
    Runtime& runtime() const;
    Scene* scene() const;
    Time& time() const;
    Log& log() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and created.
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren() const;
    template <class T>
    T* getComponentInParent() const;

    // Routines hosted by this component end with it (destroyed, or its object deactivated); they
    // go on while the component is merely disabled.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    // A copy with the current field values, not yet attached to any object. Instantiation uses it
    // to copy templates and live objects. Derive from Cloneable<T> to get the obvious one.
    virtual std::unique_ptr<Component> clone() const = 0;
    // After a tree is copied, points references into the original tree at the copies. Override
    // it in components that hold Refs to objects or components of their own tree.
    virtual void remapRefs(const RefRemap& remap);

    // The class name for logs and error texts ("Zerk_BotManager").
    std::string typeName() const;

    bool started() const { return started_; }
    bool created() const { return created_; }

protected:
    Component() = default;
    // Clones keep the field values and the enabled flag; identity and lifecycle start afresh.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

private:
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableNotified_ = false;
    bool started_ = false;
    bool tornDown_ = false;
    uint64_t createdFrame_ = 0;
    size_t order_ = 0; // index in the runtime's creation order

    friend class Runtime;
    friend class SceneObject;
};

// Gives a component the copy-constructor clone. `Base` is the component class it derives from.
//     class Zerk_Flag : public Cloneable<Zerk_Flag> { ... };
//     class Zerk_GMB_Deathmatch : public Cloneable<Zerk_GMB_Deathmatch, Zerk_GameModeBase> { ... };
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace Zerk
