/*
 * Implements the object tree: each object owns its children and components, and a root is owned by
 * its scene. The same class serves live objects and templates; a template has no runtime or scene,
 * so registration and callbacks are skipped for it. Activity changes first update the flags of the
 * whole subtree and then hand the changed objects to the runtime. Copying fills a remap and a list
 * of component pairs, and leaves activation to the caller.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Error.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

#include <algorithm>

namespace Zerk {

SceneObject::SceneObject(std::string name, Runtime* runtime, Scene* scene)
    : name_(std::move(name)), runtime_(runtime), scene_(scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active || !alive())
        return;
    activeSelf_ = active;
    refreshActivity();
}

// Recomputes the subtree's activity from the parent's. While the scene is being built the flags
// change but no callbacks run; SceneManager activates the roots afterwards.
void SceneObject::refreshActivity() {
    if (!runtime_)
        return;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    std::vector<SceneObject*> changed;
    setActiveInHierarchy(parentActive, changed);
    if (changed.empty() || scene_->holdLifecycle_)
        return;
    // One test is enough: every object in `changed` flipped in the same direction as this one.
    if (activeInHierarchy_)
        runtime_->activateObjects(changed);
    else
        runtime_->deactivated(changed);
}

// Collects the objects that flipped, parents before children. Stopping at an unchanged object is
// right because its descendants depend on that same value: if a parent turns on but its child has
// activeSelf_ false, the child stays inactive and its subtree is not visited.
void SceneObject::setActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    changed.push_back(this);
    for (auto& c : children_)
        c->setActiveInHierarchy(now, changed);
}

void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_)
        c->setSceneRecursive(scene);
}

// The list that owns this object, or null for the root of a template, which no list holds.
std::vector<std::unique_ptr<SceneObject>>* SceneObject::siblings() const {
    if (parent_)
        return &parent_->children_;
    if (scene_)
        return &scene_->roots_;
    return nullptr;
}

// The caller receives ownership and must store it, or the object is deleted. scene_ still names
// the old scene until setSceneRecursive is called.
std::unique_ptr<SceneObject> SceneObject::detachFromOwner() {
    auto* list = siblings();
    if (!list)
        throw Error("[Runtime] The root of a template cannot be moved");
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const std::unique_ptr<SceneObject>& o) { return o.get() == this; });
    // Moved out before the erase, so erasing removes an empty pointer and not the object.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list->erase(it);
    parent_ = nullptr;
    return owned;
}

// Copies state, live components and live children, depth-first. References inside the clones still
// point at the originals; they can be remapped only once the whole tree is in `remap`.
void SceneObject::copyFrom(const SceneObject& original, RefRemap& remap,
                           std::vector<std::pair<const Component*, Component*>>& copies) {
    activeSelf_ = original.activeSelf_;
    // The parent's flag is already final, since parents are copied before children. Template
    // copies have no runtime and so stay inactive.
    activeInHierarchy_ = runtime_ && (parent_ ? parent_->activeInHierarchy_ : true) && activeSelf_;
    layer_ = original.layer_;
    tag_ = original.tag_;
    transform_.localPosition_ = original.transform_.localPosition_;
    transform_.localRotation_ = original.transform_.localRotation_;
    transform_.localScale_ = original.transform_.localScale_;
    ++transform_.changes_;
    remap.add(original, *this);
    for (auto& c : original.components_) {
        if (!c->alive())
            continue;
        std::unique_ptr<Component> clone = c->clone();
        if (!clone)
            throw Error("[Runtime] " + c->typeName() + " on '" + original.name() +
                        "' cannot be copied");
        clone->object_ = this;
        remap.add(*c, *clone);
        // Registers the clone without its creation callbacks, which have to wait until the copy is
        // complete.
        if (runtime_)
            runtime_->registerComponent(*clone);
        copies.emplace_back(c.get(), clone.get());
        components_.push_back(std::move(clone));
    }
    for (auto& child : original.children_)
        if (child->alive())
            createChild(child->name()).copyFrom(*child, remap, copies);
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw Error("[Runtime] Layer " + std::to_string(layer) + " of '" + name_ +
                    "' is outside 0..31");
    layer_ = layer;
}

// A bad layer throws at the first object, before anything has changed.
void SceneObject::setLayerRecursive(int layer) {
    setLayer(layer);
    for (auto& c : children_)
        c->setLayerRecursive(layer);
}

size_t SceneObject::childCount() const {
    return static_cast<size_t>(std::count_if(children_.begin(), children_.end(),
                                             [](const auto& c) { return c->alive(); }));
}

SceneObject& SceneObject::child(size_t index) const {
    size_t live = 0;
    for (auto& c : children_) {
        if (!c->alive())
            continue;
        // Counts live children only, matching childCount(): with A, a destroyed B and C, child(1)
        // is C.
        if (live++ == index)
            return *c;
    }
    throw Error("[Runtime] '" + name_ + "' has no child " + std::to_string(index));
}

std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_)
        if (c->alive())
            out.push_back(c.get());
    return out;
}

SceneObject& SceneObject::createChild(std::string name) {
    if (runtime_)
        return scene_->createObject(std::move(name), this);
    auto child = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), nullptr, nullptr));
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
    if (!component)
        throw Error("[Runtime] No component to add to '" + name_ + "'");
    if (!alive())
        throw Error("[Runtime] Cannot add " + component->typeName() + " to the destroyed object '" +
                    name_ + "'");
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    if (runtime_) {
        runtime_->registerComponent(c);
        // The component is already owned and registered, so its callbacks can find it on the
        // object. Under an inactive object or during a scene build, they wait for activation.
        if (activeInHierarchy_ && !scene_->holdLifecycle_)
            runtime_->createAndEnable(c);
    }
    return c;
}

std::vector<Component*> SceneObject::components() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (c->alive())
            out.push_back(c.get());
    return out;
}

// Unlike Scene::visitActive, this also visits inactive objects, and it calls `fn` on the starting
// object without testing alive().
bool SceneObject::visit(const std::function<bool(const SceneObject&)>& fn) const {
    if (!fn(*this))
        return false;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->alive() && !std::as_const(*children_[i]).visit(fn))
            return false;
    return true;
}

bool SceneObject::visit(const std::function<bool(SceneObject&)>& fn) {
    if (!fn(*this))
        return false;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->alive() && !children_[i]->visit(fn))
            return false;
    return true;
}

} // namespace Zerk
