#pragma once

#include "platform/content/Color.h"

#include <optional>
#include <string>
#include <string_view>

namespace Zerk {

namespace Colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
} // namespace Colors

// "RRGGBB", upper case, alpha left out: the form composed into colour tags for names.
std::string hexRgb(const Color& c);
// "RRGGBBAA", upper case.
std::string hexRgba(const Color& c);
// Six or eight hex digits of either case, without '#'; empty for anything else. The same reader
// as authored colours use.
inline std::optional<Color> parseHexColor(std::string_view digits) {
    return colorFromHex(digits);
}

} // namespace Zerk
