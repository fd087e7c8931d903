/*
 * Keeps a list of options, a chosen index and a caption in step. Both setters and onCreate() go
 * through assign(), which clamps the index and decides whether listeners hear of it.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/Template.h"

#include <algorithm>

namespace Zerk {

void Dropdown::clearOptions() {
    options_.clear();
    value_ = 0;
    refreshShownValue();
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    options_.insert(options_.end(), texts.begin(), texts.end());
    // The index stays, but its text may not: after filling an empty list the caption shows option
    // 0.
    refreshShownValue();
}

std::string Dropdown::optionText(int index) const {
    if (index < 0 || index >= optionCount())
        return {};
    return options_[static_cast<size_t>(index)];
}

void Dropdown::setValue(int value) {
    assign(value, true);
}
void Dropdown::setValueWithoutNotify(int value) {
    assign(value, false);
}

void Dropdown::assign(int value, bool notify) {
    // With three options 7 becomes 2; with none the upper bound is 0, not -1.
    const int v = std::clamp(value, 0, std::max(0, optionCount() - 1));
    if (v == value_)
        return;
    value_ = v;
    refreshShownValue();
    if (notify)
        onValueChanged.invoke(v);
}

void Dropdown::refreshShownValue() {
    if (captionText)
        captionText->setText(optionText(value_));
}

void Dropdown::onCreate() {
    // An authored choice may lie outside the authored options.
    assign(value_, false);
    // assign() returns early for a valid index, so the caption is filled here.
    refreshShownValue();
}

void Dropdown::remapRefs(const RefRemap& remap) {
    Selectable::remapRefs(remap);
    remap(captionText);
}

} // namespace Zerk
