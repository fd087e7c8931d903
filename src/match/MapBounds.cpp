/*
 * Computes the box that the level's own colliders fill and tests whether a point lies in it.
 */
#include "match/MapBounds.h"

#include "match/NetworkObjects.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"

#include <glm/common.hpp>
#include <optional>

namespace Zerk {

namespace {

// Starts at the component's own object and climbs to the root, so a collider on a child of a
// networked object counts as networked too.
bool insideNetworkedObject(const Component& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (t->object().getComponent<NetworkView>())
            return true;
    return false;
}

} // namespace

Physics::Bounds mapBounds(Runtime& runtime, float margin) {
    // Stays empty until the first level collider, so the origin is not drawn into the box by a
    // default value.
    std::optional<Physics::Bounds> box;
    for (const Physics::Collider* c : runtime.findObjectsOfType<Physics::Collider>()) {
        if (insideNetworkedObject(*c))
            continue;
        const Physics::Bounds b = c->bounds();
        box = box ? Physics::Bounds{glm::min(box->min, b.min), glm::max(box->max, b.max)} : b;
    }
    if (!box)
        return {glm::vec3(-kWorldLimit), glm::vec3(kWorldLimit)};
    // With the default margin, geometry from 0 to 50 on an axis gives -100 to 150.
    return {box->min - glm::vec3(margin), box->max + glm::vec3(margin)};
}

// Points on the faces count as inside. A NaN coordinate fails the comparisons and so counts as
// outside.
bool inside(const Physics::Bounds& bounds, const glm::vec3& point) {
    return glm::all(glm::greaterThanEqual(point, bounds.min)) &&
           glm::all(glm::lessThanEqual(point, bounds.max));
}

} // namespace Zerk
