#pragma once

#include "platform/content/Color.h"
#include "platform/render/Renderers.h"

#include <glm/vec3.hpp>
#include <vector>

namespace Zerk {

// A strip through points (a tracer, a laser beam), drawn as a flat band turned towards the camera
// and left unlit. Points are world positions, or local to the object without useWorldSpace.
class LineRenderer : public Cloneable<LineRenderer, Renderer> {
public:
    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.02f;
    float endWidth = 0.02f;
    Color startColor{1, 0.9f, 0.5f, 1};
    Color endColor{1, 0.9f, 0.5f, 1};

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin.
    void setPositionCount(int count);
    // An index outside the points is ignored.
    void setPosition(int index, const glm::vec3& position);
    // The world position of point `index` (an index inside the points).
    glm::vec3 worldPosition(int index) const;
};

} // namespace Zerk
