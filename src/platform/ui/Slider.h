#pragma once

#include "platform/ui/Selectable.h"

namespace Zerk {

class TypeRegistry;

// A value between a minimum and a maximum, optionally whole numbers only. Every change of the
// value, whether set or caused by a new range, fires onValueChanged exactly when the value
// differs afterwards.
class Slider : public Cloneable<Slider, Selectable> {
public:
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (and rounded, half away from zero, for whole numbers); a value that is
    // not a number is ignored.
    void setValue(float value);
    void setValueWithoutNotify(float value);

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void setMinValue(float min);
    void setMaxValue(float max);
    void setWholeNumbers(bool whole);

    // The value as a fraction of the range (where a drawn handle sits); 0 for an empty range.
    float normalizedValue() const;

    friend void registerUiTypes(TypeRegistry& registry);

protected:
    // Authored values may lie outside the authored range.
    void onCreate() override { assign(value_, false); }

private:
    float constrain(float value) const;
    void assign(float value, bool notify);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
};

} // namespace Zerk
