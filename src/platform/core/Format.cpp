/*
 * Rounds numbers and turns them into text, with ties and negative zero settled here before fmt
 * does the printing.
 */
#include "platform/core/Format.h"

#include <cmath>

#include <fmt/format.h>

namespace Zerk {

double roundHalfAwayFromZero(double value) {
    return std::round(value);
}

double roundHalfToEven(double value) {
    // Flooring also works below zero: -2.5 gives floor -3 and diff 0.5, and as -3 is odd the
    // result is -2.
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

int roundToInt(double value) {
    return static_cast<int>(std::round(value));
}
int ceilToInt(double value) {
    return static_cast<int>(std::ceil(value));
}

std::string formatFixed(double value, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (!std::isfinite(value))
        return fmt::format("{}", value);
    // Rounding happens before fmt sees the value: 0.125 with 2 decimals scales to 12.5, rounds to
    // 13 and prints "0.13".
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // drops the sign of -0
    return fmt::format("{:.{}f}", rounded, decimals);
}

std::string formatPadded(long long value, int width) {
    // Width counts digits without the sign, so -5 at width 2 gives "-05"; negating as unsigned
    // keeps the smallest long long from overflowing.
    if (value < 0)
        return fmt::format("-{:0{}}", 0ull - static_cast<unsigned long long>(value), width);
    return fmt::format("{:0{}}", value, width);
}

std::string formatFloat(float value) {
    // Also catches -0, which fmt would print as "-0".
    if (value == 0)
        return "0";
    return fmt::format("{}", value);
}

} // namespace Zerk
