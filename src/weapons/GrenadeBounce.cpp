/*
 * Turns the speed of a collision into a loudness, plays the knock at it and sends the same
 * loudness to the other clients, whose handler from onCreate ends in the same knock().
 */
#include "weapons/GrenadeBounce.h"

#include "match/NetworkObjects.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace Zerk {

void GrenadeBounce::remapRefs(const RefRemap& remap) {
    remap(source);
}

// At creation, so that a knock told of right after the grenade appeared here finds its receiver.
void GrenadeBounce::onCreate() {
    if (auto* view = getComponent<NetworkView>())
        view->rpcs().add("GrenadeBounce", {Net::ValueType::Float},
                         [this](const Net::ValueList& args, const Net::MessageInfo&) {
                             const float* volume = args[0].asFloat();
                             if (volume && std::isfinite(*volume))
                                 knock(clamp01(*volume));
                         });
}

void GrenadeBounce::onCollisionEnter(const Physics::Collision& collision) {
    const auto* view = getComponent<NetworkView>();
    if (view && !view->isMine())
        return;
    const float speed = glm::length(collision.relativeVelocity);
    // Written as a negated >= so that a NaN speed is rejected too.
    if (!(speed >= minSpeed) || time().now() - lastKnock_ < minInterval)
        return;
    // The loudness starts at 0.2 and grows evenly: with limits of 1 and 8 m/s, 4.5 m/s gives 0.2 +
    // 0.8 * 3.5 / 7 = 0.6. Equal limits would divide by zero, so they give full volume.
    const float volume = fullSpeed > minSpeed
                             ? clamp01(0.2f + 0.8f * (speed - minSpeed) / (fullSpeed - minSpeed))
                             : 1.0f;
    knock(volume);
    if (view)
        view->rpc("GrenadeBounce", Net::RpcTarget::Others, {volume});
}

void GrenadeBounce::knock(float volume) {
    lastKnock_ = time().now();
    if (AudioSource* s = source.get())
        s->playOneShot(clip, volume);
}

} // namespace Zerk
