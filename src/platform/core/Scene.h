#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/ServiceMap.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

class Runtime;

// One loaded scene: its root objects in order, and per-scene services (the physics world).
// Scene queries see only objects that are active in the hierarchy and not destroyed, in hierarchy
// order (roots in sibling order, each depth-first, components in the order added): the same order
// on every client that loaded the same scene.
class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    // Index in the build list; -1 for scenes that are not in it.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    Runtime& runtime() const { return runtime_; }

    // A new empty object at the parent's origin (or the scene's, without parent), with identity
    // rotation and unit scale. A parent of another scene puts the object in that scene.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);

    std::vector<SceneObject*> rootObjects() const;
    size_t rootCount() const { return roots_.size(); }

    template <class T>
    T* findObjectOfType() const {
        T* found = nullptr;
        visitActive([&](SceneObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        visitActive([&](SceneObject& o) {
            for (T* t : o.getComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    // The first active object of that name.
    SceneObject* find(std::string_view name) const;

    // Walks the active, live objects in query order; return false to stop.
    bool visitActive(const std::function<bool(SceneObject&)>& fn) const;

    ServiceMap& services() { return services_; }

private:
    static bool visitActiveFrom(SceneObject& o, const std::function<bool(SceneObject&)>& fn);

    Runtime& runtime_;
    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    // While set, objects created in the scene get no callbacks (the scene is being built).
    bool holdLifecycle_ = false;
    ServiceMap services_; // declared first so that it outlives the objects
    std::vector<std::unique_ptr<SceneObject>> roots_;

    friend class Runtime;
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
};

} // namespace Zerk
