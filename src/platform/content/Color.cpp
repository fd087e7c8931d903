/*
 * Turns a run of hex digits into a Color, one digit pair per channel, with alpha staying 1 when
 * only three pairs are given.
 */
#include "platform/content/Color.h"

namespace Zerk {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Color> colorFromHex(std::string_view digits) {
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i * 2 < digits.size(); ++i) {
        int hi = hexDigit(digits[i * 2]);
        int lo = hexDigit(digits[i * 2 + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

} // namespace Zerk
