#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace Zerk {

// Shakes the camera it sits on: its rotation under its parent jitters by up to shakeAmount
// degrees, fading out as the shake's time runs down. Explosions start it with a strength that
// falls off with their distance; shakes add up.
class Zerk_CameraShake : public Cloneable<Zerk_CameraShake> {
public:
    float shakeAmount = 0;
    float shakeDuration = 0;
    float shakePercentage = 0;
    float startAmount = 0;
    float startDuration = 0;
    bool isRunning = false;
    // Ease into each new offset instead of jumping to it.
    bool smooth = false;
    float smoothAmount = 5;

    void ShakeCamera(float amount, float duration);

private:
    static Routine Shake(Zerk_CameraShake& shake);
};

} // namespace Zerk
