/*
 * Runs `animate` each Animation phase between enable and disable; the callback captures `this`, so
 * disabling has to drop the subscription.
 */
#include "platform/animation/AnimationComponent.h"

#include "platform/core/Runtime.h"

namespace Zerk {

void AnimationComponent::onEnable() {
    hook_ = runtime().hooks(FramePhase::Animation).subscribe([this] {
        if (alive() && isActiveAndEnabled())
            animate(time().delta());
    });
}

void AnimationComponent::onDisable() {
    runtime().hooks(FramePhase::Animation).unsubscribe(hook_);
}

} // namespace Zerk
