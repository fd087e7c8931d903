#pragma once

#include <optional>
#include <string_view>

namespace Zerk {

// A colour with components in 0..1. Authored as "#RRGGBB" or "#RRGGBBAA", or as [r, g, b] or
// [r, g, b, a] in 0..1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    bool operator==(const Color&) const = default;
};

// Six (RRGGBB) or eight (RRGGBBAA) hex digits of either case, without '#'; empty for anything else.
std::optional<Color> colorFromHex(std::string_view digits);

} // namespace Zerk
