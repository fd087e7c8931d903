/*
 * Works out what graphics show: their tint under canvas groups, their visibility, and a text's
 * coloured runs, which are parsed on first use and kept until the text or its mode changes.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

Color Graphic::drawnColor() const {
    Color c = color;
    c.a *= groupAlpha(object());
    return c;
}

bool Graphic::isVisible() const {
    const Canvas* canvas = getComponentInParent<Canvas>();
    return isActiveAndEnabled() && canvas && canvas->enabled() && drawnColor().a > 0;
}

void Text::setText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    parsed_ = false;
}

const std::vector<TextRun>& Text::runs() const {
    // richText is a public field that can change without a call, so the mode of the last parse is
    // compared too. The returned reference shows new contents after a later parse.
    if (!parsed_ || parsedAsRich_ != richText) {
        if (richText)
            runs_ = parseRichText(text_);
        else if (text_.empty())
            runs_.clear();
        else
            runs_ = {TextRun{text_, std::nullopt}};
        parsed_ = true;
        parsedAsRich_ = richText;
    }
    return runs_;
}

std::string Text::visible() const {
    std::string out;
    for (const TextRun& run : runs())
        out += run.text;
    return out;
}

void Image::setFillAmount(float amount) {
    // std::clamp would let NaN through, so the old amount is kept instead.
    if (!std::isnan(amount))
        fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

} // namespace Zerk
