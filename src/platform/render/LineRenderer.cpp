/*
 * Edits the points of a line and converts them to world space on request.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Transform.h"

#include <algorithm>

namespace Zerk {

void LineRenderer::setPositionCount(int count) {
    // A negative count empties the line.
    positions.resize(static_cast<size_t>(std::max(count, 0)), glm::vec3(0));
}

void LineRenderer::setPosition(int index, const glm::vec3& position) {
    if (index >= 0 && index < positionCount())
        positions[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::worldPosition(int index) const {
    // Unlike setPosition(), a bad index throws here; a negative one becomes a huge size_t and
    // throws too.
    const glm::vec3& p = positions.at(static_cast<size_t>(index));
    return useWorldSpace ? p : transform().transformPoint(p);
}

} // namespace Zerk
