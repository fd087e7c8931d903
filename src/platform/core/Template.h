#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zerk {

// The components a copy made, each after the component it was cloned from.
using CopiedComponents = std::vector<std::pair<const Component*, Component*>>;

// One tree to copy: `original` onto the empty object `copy`.
struct TreeCopy {
    const SceneObject* original;
    SceneObject* copy;
};

// A tree of objects and components that instantiation copies into a scene. Its objects are
// dormant: no callback ever runs on them, and they belong to no runtime, so one template may be
// instantiated by several runtimes of one process. Build it once, then treat it as read-only.
class Template {
public:
    explicit Template(std::string name);
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    ~Template();

    const std::string& name() const { return root_->name(); }
    SceneObject& root() { return *root_; }
    const SceneObject& root() const { return *root_; }

    // Copies trees onto empty dormant objects (templates being built) the way instantiation copies
    // them: flags, layer, tag, local pose, clones of the live components and the live children.
    // The trees share one remap, so references between them reach the copies; every clone's
    // remapRefs has run on return. Throws Error for a live target (instantiate those) or a
    // component that cannot be cloned.
    static CopiedComponents copyTrees(const std::vector<TreeCopy>& trees);

private:
    std::unique_ptr<SceneObject> root_;
};

// Maps the objects and components of a copied tree to their copies, for Component::remapRefs.
class RefRemap {
public:
    // Points `ref` at the copy of its target when the target was part of the copied tree; leaves
    // references to anything outside the tree as they are.
    template <class T>
    void operator()(Ref<T>& ref) const {
        auto it = map_.find(ref.identity());
        if (it != map_.end())
            ref = Ref<T>(dynamic_cast<T*>(it->second));
    }

    void add(const Object& original, Object& copy) { map_[original.liveness().get()] = &copy; }

private:
    std::unordered_map<const Liveness*, Object*> map_;
};

} // namespace Zerk
