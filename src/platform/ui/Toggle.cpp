/*
 * Keeps the on state and the checkmark in step: the state is stored, then the graphic is updated,
 * and handlers run last, so they find both already changed.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Template.h"

namespace Zerk {

void Toggle::setIsOn(bool on) {
    if (on == isOn_)
        return;
    setIsOnWithoutNotify(on);
    onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showCheckmark();
}

bool Toggle::click() {
    if (!isInteractable())
        return false;
    setIsOn(!isOn_);
    return true;
}

void Toggle::remapRefs(const RefRemap& remap) {
    Selectable::remapRefs(remap);
    remap(checkmark);
}

void Toggle::showCheckmark() {
    if (checkmark)
        checkmark->setEnabled(isOn_);
}

} // namespace Zerk
