#pragma once

#include "platform/core/Component.h"

namespace Zerk {

class TypeRegistry;

class SceneObject;

// Fades and locks a whole branch of widgets at once: its alpha multiplies into every graphic
// below it, and a group that is not interactable blocks every control below it.
class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    bool interactable = true;
    // Groups above this one no longer count for the branch.
    bool ignoreParentGroups = false;

    float alpha() const { return alpha_; }
    // Clamped to 0..1; a value that is not a number is ignored.
    void setAlpha(float alpha);

protected:
    void onCreate() override { setAlpha(alpha_); }

    friend void registerUiTypes(TypeRegistry& registry);

private:
    float alpha_ = 1;
};

// The product of the alphas of the enabled groups on `object` and above it.
float groupAlpha(const SceneObject& object);
// False when an enabled group on `object` or above it is not interactable.
bool groupsAllowInteraction(const SceneObject& object);

} // namespace Zerk
