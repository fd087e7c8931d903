#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

namespace Zerk {

class UiInput;

// What the player can operate: buttons, toggles, sliders, choice lists, input fields, scroll bars.
// Code may set a control's value whatever its state; the player's actions (click and the
// dispatcher's input) need it interactable.
class Selectable : public Component {
public:
    bool interactable = true;

    // Interactable itself, active and enabled, and not locked by a canvas group above it.
    bool isInteractable() const;

    // Makes this object the selected one of the input dispatcher (none: nothing happens).
    void select();
    bool isSelected() const;

protected:
    // The dispatcher's selection moved away from this object.
    virtual void onDeselect() {}

    friend class UiInput;
};

// The active input dispatcher of the component's runtime, or null.
UiInput* findUiInput(const Component& near);

class Button : public Cloneable<Button, Selectable> {
public:
    UiEvent<> onClick;

    // The player presses it (input, tests, the room harness): runs the click handlers when the
    // button is interactable. Returns whether it did.
    bool click();
};

} // namespace Zerk
