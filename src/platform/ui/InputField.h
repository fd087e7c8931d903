#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <string_view>

namespace Zerk {

class TypeRegistry;

enum class InputContent { Standard, Password };

// A one-line text entry. Its text is shown literally (markup typed by the player stays text), or
// as one '*' per character for passwords; the placeholder shows while it is empty. Typing reaches
// it while it has keyboard focus: activate() gives it, and it goes when the dispatcher's
// selection moves elsewhere or the field is hidden.
class InputField : public Cloneable<InputField, Selectable> {
public:
    UiEvent<const std::string&> onValueChanged;
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    // In characters (UTF-8 code points); 0 for no limit.
    int characterLimit = 0;
    InputContent contentType = InputContent::Standard;

    const std::string& text() const { return text_; }
    // Cut to the character limit; fires onValueChanged when the text changes.
    void setText(std::string text);

    // Selects the field and gives it keyboard focus, when interactable.
    void activate();
    void deactivate() { focused_ = false; }
    bool isFocused() const { return focused_ && isActiveAndEnabled(); }

    // Keyboard input while focused; ignored otherwise.
    void type(std::string_view characters);
    void backspace();

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override { show(); }
    void onDisable() override { focused_ = false; }
    void onDeselect() override { focused_ = false; }

    friend void registerUiTypes(TypeRegistry& registry);

private:
    void show();

    std::string text_;
    bool focused_ = false;
};

} // namespace Zerk
