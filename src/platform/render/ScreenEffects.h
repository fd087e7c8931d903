#pragma once

#include "platform/content/Color.h"
#include "platform/core/Component.h"

namespace Zerk {

// The full-screen sniper scope: everything but a circle in the middle of the screen is covered,
// with a thin cross through the circle. Shown while the component is enabled on an active object.
class ScopeOverlay : public Cloneable<ScopeOverlay> {
public:
    Color color{0, 0, 0, 1};
    // The circle's radius as a fraction of the screen height.
    float radius = 0.45f;
    bool crosshair = true;
};

// The blinding flash of a flashbang: the screen washed over in `color` by `amount` (0 none,
// 1 fully), above the world and below the HUD.
class BlindFlash : public Cloneable<BlindFlash> {
public:
    Color color{1, 1, 1, 1};

    float amount() const { return amount_; }
    // Clamped to 0..1; a value that is not a number is ignored.
    void setAmount(float amount);

private:
    float amount_ = 0;
};

} // namespace Zerk
