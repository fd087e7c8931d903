/*
 * Finds an object's direct children by visiting its tree once and keeping the objects whose parent
 * it is.
 */
#include "platform/ui/Children.h"

#include "platform/core/SceneObject.h"

namespace Zerk {

std::vector<SceneObject*> childrenOf(SceneObject& object) {
    std::vector<SceneObject*> out;
    object.visit([&](SceneObject& o) {
        if (o.parent() == &object)
            out.push_back(&o);
        return true;
    });
    return out;
}

} // namespace Zerk
