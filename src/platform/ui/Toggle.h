#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Zerk {

class TypeRegistry;

// An on/off switch. Setting it fires onValueChanged exactly when the state changes, from code as
// from the player; settings pages apply stored values through the same handlers.
class Toggle : public Cloneable<Toggle, Selectable> {
public:
    UiEvent<bool> onValueChanged;
    // Shown while on.
    Ref<Graphic> checkmark;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    // The player flips it, when interactable. Returns whether it did.
    bool click();

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override { showCheckmark(); }

    friend void registerUiTypes(TypeRegistry& registry);

private:
    void showCheckmark();

    bool isOn_ = false;
};

} // namespace Zerk
