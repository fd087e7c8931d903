#include "platform/animation/AnimationComponent.h"

#include "platform/core/Log.h"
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

void AnimationComponent::warnOnce(std::string_view key, const std::string& text) const {
    if (warned_.emplace(key).second)
        log().warning("{}", text);
}

} // namespace Zerk
