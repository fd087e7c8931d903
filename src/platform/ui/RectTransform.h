#pragma once

#include "platform/core/Component.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace Zerk {

class TypeRegistry;

class SceneObject;

// An axis-aligned rectangle in some object's local space (y up).
struct Rect {
    glm::vec2 min{0};
    glm::vec2 size{0};

    glm::vec2 max() const { return min + size; }
};

// The layout rectangle of a widget, measured against its parent's rectangle (or the canvas).
// Anchors are fractions of the parent rectangle: equal anchors pin the widget to one point of the
// parent, unequal ones stretch it between two. The pivot is the fraction of the widget's own
// rectangle that sits at its position. The position itself is the object's transform: the
// anchored position is the local position seen from the anchor point, so moving the transform and
// setting the anchored position are the same thing.
class RectTransform : public Cloneable<RectTransform> {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    // The size beyond what the anchors span (the whole size for pinned anchors).
    glm::vec2 sizeDelta() const { return sizeDelta_; }

    // Each setter keeps this widget's anchored position and those of the widgets below it.
    void setAnchors(glm::vec2 min, glm::vec2 max);
    void setPivot(glm::vec2 pivot);
    void setSizeDelta(glm::vec2 delta);

    // The rectangle in this object's local space; the pivot is at the origin.
    Rect rect() const;
    glm::vec2 size() const { return rect().size; }
    void setSize(glm::vec2 size);

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 position);
    glm::vec3 anchoredPosition3D() const;
    void setAnchoredPosition3D(const glm::vec3& position);

    friend void registerUiTypes(TypeRegistry& registry);

protected:
    void onCreate() override;

private:
    glm::vec2 parentSize() const;
    // The anchor point in the parent's local space.
    glm::vec3 anchorReference() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100, 100};
    // The anchored position content gives (designers place widgets from their anchors); it
    // becomes the transform's position when the widget is created. Not a number when not given.
    glm::vec2 authoredPosition_{std::numeric_limits<float>::quiet_NaN()};
};

// The rectangle an object's children measure against: its RectTransform's, else its canvas's
// (centred on it), else an empty one at its origin.
Rect childSpaceRect(const SceneObject& object);

// Runs `change` (which resizes `object`'s rectangle) while keeping the anchored positions of the
// rectangles of `object` and everything below it.
void reshapeRects(SceneObject& object, const std::function<void()>& change);

} // namespace Zerk
