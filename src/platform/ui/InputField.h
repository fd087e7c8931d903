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
    void deactivate() { loseFocus(); }
    bool isFocused() const { return focused_ && isActiveAndEnabled(); }

    // A frame's keys as the window reports them: typed text, with kBackspace and kSelectAll
    // where those keys came.
    static constexpr char kBackspace = '\b';
    static constexpr char kSelectAll = '\x01'; // the control code Ctrl+A stands for
    void typeKeys(std::string_view keys);

    // Keyboard input while focused; ignored otherwise. After selectAll, typing replaces the whole
    // text and a backspace erases it (the way a player swaps a default name for their own).
    void type(std::string_view characters);
    void backspace();
    void selectAll();
    bool allSelected() const { return allSelected_; }

    void remapRefs(const RefRemap& remap) override;

protected:
    void onCreate() override { show(); }
    void onDisable() override { loseFocus(); }
    void onDeselect() override { loseFocus(); }

    friend void registerUiTypes(TypeRegistry& registry);

private:
    void show();
    void loseFocus();

    std::string text_;
    bool focused_ = false;
    bool allSelected_ = false;
};

} // namespace Zerk
