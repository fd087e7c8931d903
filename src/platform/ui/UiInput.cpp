/*
 * Tracks the selected and hovered objects and routes presses, working along the parent chain from
 * an object to its root. Hovering compares the old chain with the new one and notifies only
 * objects found in one of them. A press climbs from its target until a control acts or refuses.
 * Both references are updated before listeners run, so a listener that asks the dispatcher sees
 * the new state.
 */
#include "platform/ui/UiInput.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <vector>

namespace Zerk {

namespace {

// `object` and its ancestors, innermost first.
std::vector<SceneObject*> chainOf(SceneObject* object) {
    std::vector<SceneObject*> chain;
    for (SceneObject* o = object; o; o = o->parent())
        chain.push_back(o);
    return chain;
}

bool contains(const std::vector<SceneObject*>& chain, SceneObject* o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
}

// `pick` is a pointer to a member event, so one function serves both enter and exit.
template <class Pick>
void notify(SceneObject& object, Pick pick) {
    for (PointerEvents* events : object.getComponents<PointerEvents>())
        if (events->isActiveAndEnabled())
            (events->*pick).invoke();
}

bool reachable(const SceneObject& target) {
    const Canvas* canvas = target.getComponentInParent<Canvas>();
    if (!canvas || !canvas->enabled())
        return false;
    // The raycaster has to sit on the canvas's own object.
    const UiRaycaster* raycaster = canvas->getComponent<UiRaycaster>();
    return raycaster && raycaster->enabled();
}

enum class Press { NoControl, Refused, Done };

// The first control on the object that acts on a press decides; one that is not interactable
// swallows the press, as the player sees a greyed-out control under the pointer.
Press pressOn(SceneObject& object) {
    for (Selectable* s : object.getComponents<Selectable>()) {
        auto* button = dynamic_cast<Button*>(s);
        auto* toggle = dynamic_cast<Toggle*>(s);
        auto* field = dynamic_cast<InputField*>(s);
        // Other selectables, such as sliders, do not stop the search: a later control on this
        // object or one on an ancestor may still act.
        if (!button && !toggle && !field)
            continue;
        if (!s->isInteractable())
            return Press::Refused;
        if (button)
            button->click();
        else if (toggle)
            toggle->click();
        else
            field->activate();
        return Press::Done;
    }
    return Press::NoControl;
}

} // namespace

void UiInput::setSelected(SceneObject* object) {
    SceneObject* previous = selected_.get();
    // Selecting the same object again must not tell its controls that they lost the selection.
    if (previous == object)
        return;
    selected_ = Ref<SceneObject>(object);
    if (previous)
        for (Selectable* s : previous->getComponents<Selectable>())
            s->onDeselect();
}

InputField* UiInput::focusedField() const {
    SceneObject* o = selected_.get();
    InputField* field = o ? o->getComponent<InputField>() : nullptr;
    // Being selected is not enough, the field must also report itself focused.
    return field && field->isFocused() ? field : nullptr;
}

void UiInput::pointerOver(SceneObject* target) {
    if (!isActiveAndEnabled())
        return;
    const std::vector<SceneObject*> before = chainOf(hovered_.get());
    // Moving from a label in row A to row B of the same list sends exit to the label and A, then
    // enter to B; the list is in both chains and hears nothing.
    const std::vector<SceneObject*> after = chainOf(target);
    hovered_ = Ref<SceneObject>(target);
    for (SceneObject* o : before)
        if (!contains(after, o))
            notify(*o, &PointerEvents::onPointerExit);
    for (auto it = after.rbegin(); it != after.rend(); ++it)
        if (!contains(before, *it))
            notify(**it, &PointerEvents::onPointerEnter);
}

bool UiInput::press(SceneObject& target) {
    if (!isActiveAndEnabled() || !reachable(target))
        return false;
    for (SceneObject* o = &target; o; o = o->parent()) {
        const Press result = pressOn(*o);
        // A refusal ends the climb as well, so pressing a locked button does not trigger a control
        // that encloses it.
        if (result != Press::NoControl)
            return result == Press::Done;
    }
    return false;
}

} // namespace Zerk
