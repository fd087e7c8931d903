#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <string>
#include <unordered_set>
#include <utility>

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

    // True the first time `key` is asked about: whether to log the warning it stands for.
    bool firstWarning(std::string key) const { return warned_.insert(std::move(key)).second; }
    void forgetWarnings() { warned_.clear(); }

private:
    SubscriptionId hook_ = 0;
    mutable std::unordered_set<std::string> warned_;
};

} // namespace Zerk
