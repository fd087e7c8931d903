#pragma once

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zerk {

class RefRemap;
class Runtime;
class Scene;
class Template;

// An object of a scene (or of a template): name, active flag, layer, tag, transform, children and
// components. Live objects are created through Scene::createObject, Runtime::createObject and
// instantiation; template objects through Template. A parent owns its children.
class SceneObject final : public Object {
public:
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Null for objects inside a template.
    Runtime* runtime() const { return runtime_; }
    Scene* scene() const { return scene_; }
    bool isTemplateObject() const { return runtime_ == nullptr; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active. Template objects are never active in a hierarchy.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs onCreate/onEnable or onDisable for the objects below whose activity changes.
    void setActive(bool active);

    int layer() const { return layer_; }
    // Throws Error outside 0..31.
    void setLayer(int layer);
    void setLayerRecursive(int layer);

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const { return parent_; }
    // Live children only: destroyed ones no longer count, even before their teardown.
    size_t childCount() const;
    SceneObject& child(size_t index) const;
    // The live children in sibling order, gathered in one pass; walk these rather than child(i),
    // which counts from the first child on every call. A snapshot, so the caller may destroy or
    // re-parent children while walking it.
    std::vector<SceneObject*> children() const;
    // A new empty child at this object's origin (identity rotation, unit scale).
    SceneObject& createChild(std::string name);

    // Adds a component; on an object active in the hierarchy its onCreate and onEnable run before
    // this returns. Throws Error on a destroyed object.
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    // Lookups by concrete, base or interface type. Destroyed components are skipped.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (c->alive())
                if (T* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (T* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    // Depth-first, this object first, inactive objects included.
    template <class T>
    T* getComponentInChildren() const {
        T* found = nullptr;
        visit([&](const SceneObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren() const {
        std::vector<T*> out;
        visit([&](const SceneObject& o) {
            for (T* t : o.getComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    // This object, then each ancestor up to the root.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>())
                return t;
        return nullptr;
    }

    // The live components, in the order they were added.
    std::vector<Component*> components() const;

    // Depth-first pre-order walk over this object and its live descendants; return false from
    // `fn` to stop. Returns false when stopped.
    bool visit(const std::function<bool(const SceneObject&)>& fn) const;
    bool visit(const std::function<bool(SceneObject&)>& fn);

private:
    SceneObject(std::string name, Runtime* runtime, Scene* scene);

    void setActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed);
    // Re-derives activity after setActive or a re-parent and runs the callbacks it implies.
    void refreshActivity();
    void setSceneRecursive(Scene* scene);
    // The list this object sits in (its parent's children or its scene's roots); null for the
    // root of a template.
    std::vector<std::unique_ptr<SceneObject>>* siblings() const;
    std::unique_ptr<SceneObject> detachFromOwner();
    // Copies flags, layer, tag, local pose, clones of the live components and the live children of
    // `original` onto this empty object, recording every pair in `remap` and every clone after its
    // original in `copies`. Live clones are registered with the runtime; no callback runs.
    void copyFrom(const SceneObject& original, RefRemap& remap,
                  std::vector<std::pair<const Component*, Component*>>& copies);

    std::string name_;
    Runtime* runtime_;
    Scene* scene_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    friend class Runtime;
    friend class Scene;
    friend class SceneManager;
    friend class Template;
    friend class Transform;
};

// Component lookups go through the owning object.
template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
template <class T>
std::vector<T*> Component::getComponents() const {
    return object_->getComponents<T>();
}
template <class T>
T* Component::getComponentInChildren() const {
    return object_->getComponentInChildren<T>();
}
template <class T>
T* Component::getComponentInParent() const {
    return object_->getComponentInParent<T>();
}

} // namespace Zerk
