/*
 * Combines the canvas groups that affect an object by walking from it up through its parents. Both
 * queries share that walk, so they agree on which groups count.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

namespace {

// Calls `fn` for each enabled group that counts for `object`, nearest first.
template <class Fn>
void forEachGroup(const SceneObject& object, Fn&& fn) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        // All enabled groups on one object count, even beside one that ignores its parents; the
        // walk stops only after them. A disabled group cannot stop it.
        for (const CanvasGroup* group : o->getComponents<CanvasGroup>()) {
            if (!group->enabled())
                continue;
            fn(*group);
            stop = stop || group->ignoreParentGroups;
        }
        if (stop)
            return;
    }
}

} // namespace

void CanvasGroup::setAlpha(float alpha) {
    if (!std::isnan(alpha))
        alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float groupAlpha(const SceneObject& object) {
    float alpha = 1;
    // Alphas of 0.5 here and 0.5 on the parent give 0.25.
    forEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha(); });
    return alpha;
}

bool groupsAllowInteraction(const SceneObject& object) {
    bool allowed = true;
    forEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

} // namespace Zerk
