/*
 * Keeps the root objects of one scene and answers queries over them. createObject decides where a
 * new object lives: in a template's tree, in the scene of its parent, or among this scene's roots.
 * The lookups by tag and name are visitors passed to visitActive, which walks the roots
 * depth-first and stops as soon as a visitor returns false. Destroyed objects stay in the lists
 * until teardown, so readers test alive().
 */
#include "platform/core/Scene.h"

#include "platform/core/Error.h"
#include "platform/core/Runtime.h"

namespace Zerk {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    if (parent) {
        // Must come before the scene checks: template objects are made with a null scene_, which
        // the redirect below would dereference.
        if (parent->isTemplateObject())
            return parent->createChild(std::move(name));
        if (!parent->alive())
            throw Error("[Runtime] Cannot create '" + name + "' under the destroyed object '" +
                        parent->name() + "'");
        if (parent->scene_ != this)
            return parent->scene_->createObject(std::move(name), parent);
    }
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), &runtime_, this));
    SceneObject& object = *owned;
    runtime_.registerObject(object);
    object.parent_ = parent;
    object.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (parent)
        parent->children_.push_back(std::move(owned));
    else
        roots_.push_back(std::move(owned));
    return object;
}

// Inactive roots are included but destroyed ones are not, so the result can be shorter than
// rootCount().
std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& r : roots_)
        if (r->alive())
            out.push_back(r.get());
    return out;
}

bool Scene::visitActiveFrom(SceneObject& o, const std::function<bool(SceneObject&)>& fn) {
    // True means "go on with the siblings". The whole subtree can be skipped because nothing below
    // an inactive object is active.
    if (!o.alive() || !o.activeInHierarchy())
        return true;
    if (!fn(o))
        return false;
    // Loops by index and rereads the size, since a visitor may add children and reallocate the
    // vector.
    for (size_t i = 0; i < o.children_.size(); ++i)
        if (!visitActiveFrom(*o.children_[i], fn))
            return false;
    return true;
}

bool Scene::visitActive(const std::function<bool(SceneObject&)>& fn) const {
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!visitActiveFrom(*roots_[i], fn))
            return false;
    return true;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    visitActive([&](SceneObject& o) {
        if (o.compareTag(tag))
            found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> Scene::findObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    visitActive([&](SceneObject& o) {
        if (o.compareTag(tag))
            out.push_back(&o);
        return true;
    });
    return out;
}

SceneObject* Scene::find(std::string_view name) const {
    SceneObject* found = nullptr;
    visitActive([&](SceneObject& o) {
        if (o.name() == name)
            found = &o;
        return found == nullptr;
    });
    return found;
}

} // namespace Zerk
