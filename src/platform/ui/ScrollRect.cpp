/*
 * Keeps a scroll position, the content's offset and an optional scrollbar in agreement. A position
 * set by code moves the content and is pushed to the bar, while a bar moved by other means is
 * noticed by comparing values in the late update.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

void Scrollbar::setValue(float value) {
    // std::clamp lets a NaN through, and it would compare unequal to the stored value each time.
    if (std::isnan(value))
        return;
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (v == value_)
        return;
    value_ = v;
    onValueChanged.invoke(v);
}

void Scrollbar::onCreate() {
    // An authored value may lie outside 0..1.
    value_ = std::clamp(value_, 0.0f, 1.0f);
}

void ScrollRect::setVerticalScrollbarValue(float value) {
    if (std::isnan(value))
        return;
    position_ = std::clamp(value, 0.0f, 1.0f);
    placeContent();
    if (verticalScrollbar)
        verticalScrollbar->setValue(position_);
}

void ScrollRect::placeContent() {
    if (!content)
        return;
    const RectTransform* window = viewport ? viewport.get() : getComponent<RectTransform>();
    const float windowHeight = window ? window->size().y : 0.0f;
    // Content 500 high in a window of 200 hides 300, so position 0.25 moves it up by 0.75 * 300 =
    // 225.
    const float hidden = std::max(0.0f, content->size().y - windowHeight);
    content->setAnchoredPosition({content->anchoredPosition().x, (1.0f - position_) * hidden});
}

void ScrollRect::lateUpdate() {
    if (verticalScrollbar && verticalScrollbar->value() != position_) {
        position_ = verticalScrollbar->value();
        placeContent();
    }
}

void ScrollRect::remapRefs(const RefRemap& remap) {
    Component::remapRefs(remap);
    remap(content);
    remap(viewport);
    remap(verticalScrollbar);
}

} // namespace Zerk
