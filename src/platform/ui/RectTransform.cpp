/*
 * Works out a widget's rectangle and anchor point from its parent's rectangle on each request, and
 * converts between the transform's local position and the anchored position. Rectangles are not
 * cached, so a new size, pivot or anchor can shift the anchor points of the whole branch below.
 * The setters therefore record the branch's anchored positions, make the change and write the
 * positions back.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Zerk {

Rect childSpaceRect(const SceneObject& object) {
    if (const auto* rect = object.getComponent<RectTransform>())
        return rect->rect();
    if (const auto* canvas = object.getComponent<Canvas>())
        return Rect{-canvas->size() * 0.5f, canvas->size()};
    return Rect{};
}

void reshapeRects(SceneObject& object, const std::function<void()>& change) {
    std::vector<std::pair<RectTransform*, glm::vec3>> kept;
    object.visit([&](SceneObject& o) {
        if (auto* rect = o.getComponent<RectTransform>())
            kept.emplace_back(rect, rect->anchoredPosition3D());
        return true;
    });
    change();
    // The order of writing back does not matter: anchor points depend on rectangles, not on
    // positions.
    for (auto& [rect, position] : kept)
        rect->setAnchoredPosition3D(position);
}

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    if (min == anchorMin_ && max == anchorMax_)
        return;
    reshapeRects(object(), [&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}

void RectTransform::setPivot(glm::vec2 pivot) {
    if (pivot == pivot_)
        return;
    reshapeRects(object(), [&] { pivot_ = pivot; });
}

void RectTransform::setSizeDelta(glm::vec2 delta) {
    if (delta == sizeDelta_)
        return;
    reshapeRects(object(), [&] { sizeDelta_ = delta; });
}

void RectTransform::setSize(glm::vec2 size) {
    // Inverse of the sum in rect(): in a parent 400 wide, anchors 0.25 and 0.75 span 200, so a
    // width of 250 needs a delta of 50.
    setSizeDelta(size - parentSize() * (anchorMax_ - anchorMin_));
}

void RectTransform::onCreate() {
    if (std::isnan(authoredPosition_.x))
        return;
    setAnchoredPosition(authoredPosition_);
    // Cleared once used, so that a further onCreate would leave the transform's position alone.
    authoredPosition_ = glm::vec2(std::numeric_limits<float>::quiet_NaN());
}

Rect RectTransform::rect() const {
    glm::vec2 size = parentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
    // On a canvas's own object the canvas size replaces whatever the anchors and delta give.
    if (const auto* canvas = object().getComponent<Canvas>())
        size = canvas->size();
    // Width 100 with pivot x 0.25 runs from -25 to 75.
    return Rect{-pivot_ * size, size};
}

glm::vec2 RectTransform::parentSize() const {
    const SceneObject* parent = object().parent();
    return parent ? childSpaceRect(*parent).size : glm::vec2(0);
}

glm::vec3 RectTransform::anchorReference() const {
    const SceneObject* parent = object().parent();
    // Without a parent, or on a canvas, the anchored position equals the local position.
    if (!parent || object().getComponent<Canvas>())
        return glm::vec3(0);
    const Rect space = childSpaceRect(*parent);
    // Stretched anchors are measured from the point between them that the pivot picks: 0.2 and 0.6
    // with pivot 0.5 give 0.4.
    const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return glm::vec3(space.min + space.size * anchor, 0);
}

glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(anchoredPosition3D());
}

void RectTransform::setAnchoredPosition(glm::vec2 position) {
    setAnchoredPosition3D({position, anchoredPosition3D().z});
}

glm::vec3 RectTransform::anchoredPosition3D() const {
    return object().transform().localPosition() - anchorReference();
}

void RectTransform::setAnchoredPosition3D(const glm::vec3& position) {
    object().transform().setLocalPosition(anchorReference() + position);
}

} // namespace Zerk
