#pragma once

#include "platform/core/Component.h"

namespace Zerk {

class RectTransform;

enum class LayoutAxis { Vertical, Horizontal };

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// Lines up the active children that have a rectangle, in sibling order: top to bottom for a
// vertical group, left to right for a horizontal one, starting at the padded top-left corner. It
// lays them out every frame (late update); forceRebuildLayout does it at once, which is what code
// that adds a line and then scrolls to it needs.
class LayoutGroup : public Cloneable<LayoutGroup> {
public:
    LayoutAxis axis = LayoutAxis::Vertical;
    Padding padding;
    float spacing = 0;
    // Children take the full inner width (vertical) or height (horizontal).
    bool stretchChildren = false;
    // The group's own height (vertical) or width (horizontal) grows and shrinks to its children.
    bool fitContent = false;

    void rebuild();

protected:
    void lateUpdate() override { rebuild(); }
};

// Lays out every group in the rectangle's branch, innermost first, so that fitted sizes reach the
// groups above before they place their children.
void forceRebuildLayout(RectTransform& rect);

} // namespace Zerk
