#pragma once

#include "platform/ui/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

// A stretch of visible text in one colour. Without a colour it takes the text element's own.
struct TextRun {
    std::string text;
    std::optional<Color> color;

    bool operator==(const TextRun&) const = default;
};

// The markup texts understand:
//   <color=#RRGGBB> ... </color>     <color=#RRGGBBAA> ... </color>   (hex digits of either case)
// Tags nest; an unclosed colour runs to the end. "&lt;" and "&amp;" stand for '<' and '&', which is
// how escapeRichText keeps text literal. Anything else, a malformed or unknown tag or a closing tag
// with nothing open, is shown as written. Adjacent runs of one colour are merged; none is empty.
std::vector<TextRun> parseRichText(std::string_view text);

// The text a reader sees: the runs' texts joined, tags gone.
std::string visibleText(std::string_view text);

// Makes text from other players safe to place inside composed markup: it shows exactly as given
// and can neither open nor close a tag.
std::string escapeRichText(std::string_view text);

// "<color=#RRGGBB>" + the escaped text + "</color>": a name or message in a colour, alpha left
// out, as kill feed, chat and scoreboard lines compose them.
std::string colorTagged(const Color& color, std::string_view text);

} // namespace Zerk
