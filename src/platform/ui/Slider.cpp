/*
 * Sends every change, whether of value, range or rounding, through one function that constrains,
 * compares, stores and then optionally notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

float Slider::constrain(float value) const {
    // A range given backwards still holds the value between its two ends.
    float v = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::assign(float value, bool notify) {
    if (std::isnan(value))
        return;
    const float v = constrain(value);
    // Compared after constraining: at 1 in a range of 0 to 1, setting 5 fires nothing.
    if (v == value_)
        return;
    value_ = v;
    if (notify)
        onValueChanged.invoke(v);
}

void Slider::setValue(float value) {
    assign(value, true);
}
void Slider::setValueWithoutNotify(float value) {
    assign(value, false);
}

void Slider::setMinValue(float min) {
    if (std::isnan(min))
        return;
    min_ = min;
    // Fits the current value to the new range: raising the minimum to 3 turns a value of 2 into 3
    // and fires.
    assign(value_, true);
}

void Slider::setMaxValue(float max) {
    if (std::isnan(max))
        return;
    max_ = max;
    assign(value_, true);
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    assign(value_, true);
}

float Slider::normalizedValue() const {
    // A backwards range works too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    return min_ == max_ ? 0.0f : (value_ - min_) / (max_ - min_);
}

} // namespace Zerk
