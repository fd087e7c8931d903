/*
 * Guards the flash strength: NaN is turned away first because std::clamp would pass it through.
 */
#include "platform/render/ScreenEffects.h"

#include <algorithm>
#include <cmath>

namespace Zerk {

void BlindFlash::setAmount(float amount) {
    if (!std::isnan(amount))
        amount_ = std::clamp(amount, 0.0f, 1.0f);
}

} // namespace Zerk
