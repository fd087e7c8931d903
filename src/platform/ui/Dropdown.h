#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <vector>

namespace Zerk {

class TypeRegistry;

// A choice list: options by index, one chosen. The chosen index stays inside the options (0 when
// there are none), and setting it fires onValueChanged exactly when it changes. Option texts may
// carry colour tags; the caption shows the chosen one.
class Dropdown : public Cloneable<Dropdown, Selectable> {
public:
    UiEvent<int> onValueChanged;
    Ref<Text> captionText;

    // Removes every option and resets the choice to 0 without a notification.
    void clearOptions();
    void addOptions(const std::vector<std::string>& texts);
    int optionCount() const { return static_cast<int>(options_.size()); }
    // The option's text as given, tags included; "" outside the options.
    std::string optionText(int index) const;

    int value() const { return value_; }
    void setValue(int value);
    void setValueWithoutNotify(int value);
    // Shows the chosen option's text in the caption.
    void refreshShownValue();

    void remapRefs(const RefRemap& remap) override;

    friend void registerUiTypes(TypeRegistry& registry);

protected:
    void onCreate() override;

private:
    void assign(int value, bool notify);

    std::vector<std::string> options_;
    int value_ = 0;
};

} // namespace Zerk
