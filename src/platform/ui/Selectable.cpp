/*
 * Decides whether a control can be operated and runs button clicks; selection is kept by the
 * runtime's input dispatcher, so a control asks there instead of holding a flag.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiInput.h"

namespace Zerk {

UiInput* findUiInput(const Component& near) {
    // Without a runtime there is no dispatcher: select() does nothing and isSelected() is false.
    Runtime* runtime = near.object().runtime();
    return runtime ? runtime->findObjectOfType<UiInput>() : nullptr;
}

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && groupsAllowInteraction(object());
}

void Selectable::select() {
    if (UiInput* input = findUiInput(*this))
        input->setSelected(&object());
}

bool Selectable::isSelected() const {
    UiInput* input = findUiInput(*this);
    return input && input->selected() == &object();
}

bool Button::click() {
    if (!isInteractable())
        return false;
    onClick.invoke();
    return true;
}

} // namespace Zerk
