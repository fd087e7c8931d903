#include "platform/ui/InputField.h"

#include "platform/core/Template.h"
#include "platform/ui/RichText.h"

#include <utility>

namespace Zerk {

namespace {

// Light blue: apart from the fields' own white text.
constexpr Color kSelectionColor{0.5f, 0.72f, 1.0f, 1.0f};

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t codePointCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        n += isContinuationByte(c) ? 0 : 1;
    return n;
}

// The first `limit` code points of `s`.
std::string_view firstCodePoints(std::string_view s, size_t limit) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Cuts only before a lead byte: with limit 2, "aéb" (four bytes) is cut at byte 3, leaving
        // "aé" whole.
        if (!isContinuationByte(s[i]) && n++ == limit)
            return s.substr(0, i);
    }
    return s;
}

} // namespace

void InputField::setText(std::string text) {
    if (characterLimit > 0)
        text = std::string(firstCodePoints(text, static_cast<size_t>(characterLimit)));
    const bool wasSelected = std::exchange(allSelected_, false);
    if (text == text_) {
        if (wasSelected)
            show();
        return;
    }
    text_ = std::move(text);
    show();
    onValueChanged.invoke(text_);
}

void InputField::activate() {
    if (!isInteractable())
        return;
    select();
    // Set after select(), so nothing that runs during selection can leave it cleared.
    focused_ = true;
}

void InputField::typeKeys(std::string_view keys) {
    constexpr char kKeyCodes[] = {kBackspace, kSelectAll, '\0'};
    size_t from = 0;
    for (size_t key = keys.find_first_of(kKeyCodes); key != std::string_view::npos;
         key = keys.find_first_of(kKeyCodes, from)) {
        type(keys.substr(from, key - from));
        if (keys[key] == kBackspace)
            backspace();
        else
            selectAll();
        from = key + 1;
    }
    type(keys.substr(from));
}

void InputField::type(std::string_view characters) {
    if (!isFocused() || characters.empty())
        return;
    setText(allSelected_ ? std::string(characters) : text_ + std::string(characters));
}

void InputField::backspace() {
    if (!isFocused() || text_.empty())
        return;
    if (allSelected_) {
        setText({});
        return;
    }
    size_t end = text_.size() - 1;
    while (end > 0 && isContinuationByte(text_[end]))
        --end;
    setText(text_.substr(0, end));
}

void InputField::selectAll() {
    if (!isFocused() || text_.empty() || allSelected_)
        return;
    allSelected_ = true;
    show();
}

void InputField::loseFocus() {
    focused_ = false;
    if (std::exchange(allSelected_, false))
        show();
}

void InputField::remapRefs(const RefRemap& remap) {
    Selectable::remapRefs(remap);
    remap(textComponent);
    remap(placeholder);
}

void InputField::show() {
    if (textComponent) {
        const std::string shown =
            contentType == InputContent::Password ? std::string(codePointCount(text_), '*') : text_;
        // The text is escaped, so that what the player typed shows as typed, and a selected text
        // takes the selection's colour, so that the player sees what the next key replaces: both
        // need the text element to read markup, whatever it was authored with.
        textComponent->richText = true;
        textComponent->setText(allSelected_ ? colorTagged(kSelectionColor, shown)
                                            : escapeRichText(shown));
    }
    if (placeholder)
        placeholder->setEnabled(text_.empty());
}

} // namespace Zerk
