#include "platform/ui/Canvas.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Zerk {

void Canvas::setSize(glm::vec2 size) {
    reshapeRects(object(), [&] { size_ = size; });
}

} // namespace Zerk
