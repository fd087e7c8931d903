#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

namespace {

int toByte(float channel) {
    if (!std::isfinite(channel))
        return 0;
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void appendByte(std::string& out, int value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[(value >> 4) & 0xF];
    out += digits[value & 0xF];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string hexRgb(const Color& c) {
    std::string out;
    for (float channel : {c.r, c.g, c.b})
        appendByte(out, toByte(channel));
    return out;
}

std::string hexRgba(const Color& c) {
    std::string out = hexRgb(c);
    appendByte(out, toByte(c.a));
    return out;
}

std::optional<Color> parseHexColor(std::string_view digits) {
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < digits.size(); i += 2) {
        int hi = hexValue(digits[i]);
        int lo = hexValue(digits[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

} // namespace Zerk
