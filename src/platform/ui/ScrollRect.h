#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Zerk {

class TypeRegistry;

// A bar whose value (0..1) says how far a scroll view is moved; fires onValueChanged exactly when
// the value changes.
class Scrollbar : public Cloneable<Scrollbar, Selectable> {
public:
    UiEvent<float> onValueChanged;
    // The handle's length as a fraction of the bar.
    float size = 0.2f;

    float value() const { return value_; }
    // Clamped to 0..1; a value that is not a number is ignored.
    void setValue(float value);

protected:
    void onCreate() override;

    friend void registerUiTypes(TypeRegistry& registry);

private:
    float value_ = 1;
};

// A window onto content taller than itself. The content is anchored to the top of the viewport
// with its pivot at its top edge (as a vertical list is set up); the vertical value 1 shows its
// top, 0 its bottom. Setting the value moves the bar; a player moving the bar scrolls the view
// at the next late update.
class ScrollRect : public Cloneable<ScrollRect> {
public:
    Ref<RectTransform> content;
    // The visible window; this object's own rectangle when empty.
    Ref<RectTransform> viewport;
    Ref<Scrollbar> verticalScrollbar;

    float verticalScrollbarValue() const { return position_; }
    // Clamped to 0..1. Lay the content out first when it just changed (forceRebuildLayout).
    void setVerticalScrollbarValue(float value);

    void remapRefs(const RefRemap& remap) override;

protected:
    void lateUpdate() override;

    friend void registerUiTypes(TypeRegistry& registry);

private:
    void placeContent();

    float position_ = 1;
};

} // namespace Zerk
