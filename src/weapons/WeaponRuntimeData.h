#pragma once

#include "platform/content/RuntimeData.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

#include <memory>
#include <optional>
#include <vector>

namespace Zerk {

class SceneObject;

// The ammunition a dropped weapon carries: rounds in the magazine (or grenades left) and reserve.
struct DropAmmo {
    int bulletsLeft = 0;
    int bulletsLeftToReload = 0;
};

// What every carried weapon's runtime data shares, whichever kind of weapon made it.
class WeaponRuntimeData : public RuntimeData {
public:
    ~WeaponRuntimeData() override { life_->alive = false; }

    // Reads as dead once the data is gone (the weapon was replaced or the player destroyed), so
    // a routine working on it knows when to stop.
    std::shared_ptr<const Liveness> liveness() const { return life_; }

    // The scene objects the weapon's set-up created (view model, third-person model), destroyed
    // when the weapon is replaced.
    std::vector<Ref<SceneObject>> instantiatedObjects;

    // The ammunition a drop of this weapon carries; nothing when it cannot be dropped (a
    // grenade with none left, a kind that is never dropped).
    virtual std::optional<DropAmmo> dropAmmo() const { return std::nullopt; }
    // Ammunition handed over by a pickup or a replacement.
    virtual void setAmmo(int /*bulletsLeft*/, int /*bulletsLeftToReload*/) {}

private:
    std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
};

} // namespace Zerk
