/*
 * Changes a canvas's size through reshapeRects(), which receives the assignment as a callback
 * while the old size still stands.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Zerk {

void Canvas::setSize(glm::vec2 size) {
    if (size == size_)
        return;
    reshapeRects(object(), [&] { size_ = size; });
}

} // namespace Zerk
