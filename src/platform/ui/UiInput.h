#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiEvent.h"

namespace Zerk {

class InputField;
class SceneObject;

// Pointer notifications for an object (a row that reacts to the pointer entering it). The
// dispatcher sends them to every object on the way from the root to what the pointer is over.
class PointerEvents : public Cloneable<PointerEvents> {
public:
    UiEvent<> onPointerEnter;
    UiEvent<> onPointerExit;
};

// The runtime's UI input dispatcher: which object is selected (keyboard focus), what the pointer is
// over, and presses. Disabled (while a map loads), it ignores the pointer and presses; code may
// still move the selection. Which widget lies under a screen point is the drawing side's to say:
// it hands the dispatcher the object it hit.
class UiInput : public Cloneable<UiInput> {
public:
    SceneObject* selected() const { return selected_.get(); }
    // Tells the selectables of the old selection that they lost it.
    void setSelected(SceneObject* object);
    void clearSelection() { setSelected(nullptr); }

    // The input field that typing goes to, or null.
    InputField* focusedField() const;

    SceneObject* hovered() const { return hovered_.get(); }
    // The pointer is now over `target` (null: over nothing): pointer-exit for the objects it
    // left, innermost first, then pointer-enter for those it entered, outermost first.
    void pointerOver(SceneObject* target);

    // A press on `target`: the nearest button, toggle or input field at or above it acts (click,
    // flip, focus) if it is interactable; a locked one swallows the press. False when nothing
    // acted, when the dispatcher is disabled, or when the target's canvas is disabled or has no
    // enabled raycaster.
    bool press(SceneObject& target);

private:
    Ref<SceneObject> selected_;
    Ref<SceneObject> hovered_;
};

} // namespace Zerk
