/*
 * Edits a UTF-8 text by whole code points and mirrors it into the text and placeholder widgets.
 * Typing and backspace both end in setText(), which applies the limit, updates the display and
 * then notifies.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Template.h"
#include "platform/ui/RichText.h"

namespace Zerk {

namespace {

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
    // Compared after the cut, so typing into a full field changes nothing and fires no event.
    if (text == text_)
        return;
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

void InputField::type(std::string_view characters) {
    if (isFocused())
        setText(text_ + std::string(characters));
}

void InputField::backspace() {
    if (!isFocused() || text_.empty())
        return;
    size_t end = text_.size() - 1;
    // Steps back to the lead byte, so a two-byte "é" goes in one backspace.
    while (end > 0 && isContinuationByte(text_[end]))
        --end;
    setText(text_.substr(0, end));
}

void InputField::remapRefs(const RefRemap& remap) {
    Selectable::remapRefs(remap);
    remap(textComponent);
    remap(placeholder);
}

void InputField::show() {
    if (textComponent) {
        if (contentType == InputContent::Password)
            textComponent->setText(std::string(codePointCount(text_), '*'));
        else
            textComponent->setText(escapeRichText(text_));
    }
    if (placeholder)
        placeholder->setEnabled(text_.empty());
}

} // namespace Zerk
