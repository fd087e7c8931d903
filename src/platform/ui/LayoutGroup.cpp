/*
 * Places a group's active children one after another by writing their local positions, after
 * optionally resizing the children across the axis and the group along it. The group's rectangle
 * is read only after those size changes, so the stages depend on their order. A forced rebuild
 * walks the whole branch children first, because a group that fits its content needs the final
 * sizes of the groups inside it.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace Zerk {

namespace {

void rebuildBranch(SceneObject& object) {
    for (SceneObject* child : object.children())
        rebuildBranch(*child);
    for (LayoutGroup* group : object.getComponents<LayoutGroup>())
        if (group->enabled())
            group->rebuild();
}

} // namespace

void LayoutGroup::rebuild() {
    RectTransform* own = getComponent<RectTransform>();
    if (!own)
        return;
    const bool vertical = axis == LayoutAxis::Vertical;
    // `main` is the axis the children follow each other on, `cross` the other one.
    const int main = vertical ? 1 : 0;
    const int cross = 1 - main;

    std::vector<RectTransform*> children;
    for (SceneObject* child : object().children())
        if (child->activeSelf())
            if (auto* rect = child->getComponent<RectTransform>())
                children.push_back(rect);

    const float leadPad = vertical ? padding.top : padding.left;
    const float trailPad = vertical ? padding.bottom : padding.right;
    // Scale counts towards the room a child takes: one 100 high with a local scale of 0.5 uses 50.
    auto extentOf = [](const RectTransform& r) {
        return r.size() * glm::vec2(r.object().transform().localScale());
    };

    if (stretchChildren) {
        const Rect box = own->rect();
        const glm::vec2 inner{box.size.x - padding.left - padding.right,
                              box.size.y - padding.top - padding.bottom};
        for (RectTransform* child : children) {
            glm::vec2 size = child->size();
            size[cross] = inner[cross];
            child->setSize(size);
        }
    }
    // Two children of 30 with spacing 5 and padding 10 at both ends give 10 + 10 + 30 + 30 + 5 =
    // 85.
    if (fitContent) {
        float length = leadPad + trailPad;
        for (size_t i = 0; i < children.size(); ++i)
            length += extentOf(*children[i])[main] + (i > 0 ? spacing : 0.0f);
        glm::vec2 size = own->size();
        size[main] = length;
        // Resizing moves the edges around the pivot (at pivot 0.5, growing by 20 raises the top by
        // 10), which is why the rectangle is read again below.
        own->setSize(size);
    }

    // Distance from the leading edge (top or left) along the main axis.
    const Rect box = own->rect();
    float offset = leadPad;
    for (RectTransform* child : children) {
        const glm::vec2 extent = extentOf(*child);
        const glm::vec2 pivot = child->pivot();
        // The child's top-left corner, then its pivot point, in this object's local space.
        const glm::vec2 corner = vertical
                                     ? glm::vec2{box.min.x + padding.left, box.max().y - offset}
                                     : glm::vec2{box.min.x + offset, box.max().y - padding.top};
        // With y up, a child 40 high with pivot y 0.5 and its top at 100 is placed at 100 - 0.5 *
        // 40 = 80.
        const glm::vec2 at{corner.x + pivot.x * extent.x, corner.y - (1.0f - pivot.y) * extent.y};
        Transform& t = child->object().transform();
        t.setLocalPosition({at, t.localPosition().z});
        offset += extent[main] + spacing;
    }
}

void forceRebuildLayout(RectTransform& rect) {
    rebuildBranch(rect.object());
}

} // namespace Zerk
