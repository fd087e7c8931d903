/*
 * Adds up shake requests and plays them out in a single routine that turns the camera a little
 * each frame. ShakeCamera only changes the strength and duration fields; the running Shake reads
 * them every frame, so a request made during a shake strengthens it and starts no second routine.
 */
#include "match/Zerk_CameraShake.h"

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <glm/geometric.hpp>

namespace Zerk {

namespace {

// Draws points in the cube from -1 to 1 until one falls inside the sphere, which about half do.
// After 32 misses it settles for no offset.
glm::vec3 insideUnitSphere(Random& random) {
    for (int i = 0; i < 32; ++i) {
        const glm::vec3 p{random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f),
                          random.range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1)
            return p;
    }
    return glm::vec3(0);
}

} // namespace

void Zerk_CameraShake::ShakeCamera(float amount, float duration) {
    // Written as negated comparisons so that NaN is refused along with zero and negatives.
    if (!(amount > 0) || !(duration > 0))
        return;
    shakeAmount += amount;
    // The sum becomes the new full strength: a shake faded to 2 that receives 1 more fades again
    // from 3.
    startAmount = shakeAmount;
    shakeDuration += duration;
    startDuration = shakeDuration;
    object().setActive(true);
    if (!isRunning) {
        isRunning = true;
        startRoutine(Shake(*this));
    }
}

// The shake lives as long as its component: the routine ends with it.
Routine Zerk_CameraShake::Shake(Zerk_CameraShake& shake) {
    Transform& t = shake.transform();
    while (shake.shakeDuration > 0.01f) {
        const glm::vec3 offset = insideUnitSphere(shake.random()) * shake.shakeAmount;
        shake.shakePercentage = shake.shakeDuration / shake.startDuration;
        shake.shakeAmount = shake.startAmount * shake.shakePercentage;
        const float dt = static_cast<float>(shake.time().delta());
        // Removes a dt-sized fraction of what is left, so the value shrinks ever more slowly and
        // would not reach zero; the 0.01 bound of the loop ends the shake.
        shake.shakeDuration = lerp(shake.shakeDuration, 0.0f, dt);
        if (t.parent()) {
            const glm::quat target = euler(offset.x, offset.y, 0);
            t.setLocalRotation(
                shake.smooth ? slerp(t.localRotation(), target, dt * shake.smoothAmount) : target);
        }
        co_await nextFrame();
    }
    if (t.parent())
        t.setLocalRotation(glm::quat(1, 0, 0, 0));
    shake.shakeAmount = 0;
    shake.shakeDuration = 0;
    shake.isRunning = false;
}

} // namespace Zerk
