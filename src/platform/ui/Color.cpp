/*
 * Writes colours as upper-case hex digits, two per channel, with the alpha variant extending the
 * plain one.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

namespace {

// Clamps before scaling, so the result fits two digits: 0.5 gives 127.5, rounded to 128, or "80".
// Infinities and NaN become 0, even positive infinity.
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

} // namespace Zerk
