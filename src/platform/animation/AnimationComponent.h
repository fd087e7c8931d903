#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace Zerk {

// What the animator and the named clips share: evaluation in the Animation phase of each frame
// while enabled on an active object, and warnings that are logged once per component.
class AnimationComponent : public Component {
protected:
    AnimationComponent() = default;
    AnimationComponent(const AnimationComponent& other) : Component(other) {}

    // This frame's scaled frame time.
    virtual void animate(double deltaTime) = 0;
    void onEnable() override;
    void onDisable() override;

    // Logs `text` the first time `key` is seen; later calls with the same key say nothing.
    void warnOnce(std::string_view key, const std::string& text) const;
    void forgetWarnings() { warned_.clear(); }

private:
    SubscriptionId hook_ = 0;
    mutable std::unordered_set<std::string> warned_;
};

} // namespace Zerk
