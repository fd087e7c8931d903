#pragma once

#include <string>

namespace Zerk {

// Rounding as the game's texts and thresholds use it.
double roundHalfAwayFromZero(double value);
double roundHalfToEven(double value);
int roundToInt(double value); // half away from zero
int ceilToInt(double value);

// A number with a fixed count of decimals, rounded half away from zero ("no decimals" = 0, "one
// decimal" = 1, ...). Never prints "-0".
std::string formatFixed(double value, int decimals);
// An integer padded with leading zeros to `width` digits ("{0:00}" is width 2: 5 → "05").
std::string formatPadded(long long value, int width);
// A float's default text: whole numbers without decimals ("150"), others as short as they can be
// while reading back the same ("1.5").
std::string formatFloat(float value);

} // namespace Zerk
