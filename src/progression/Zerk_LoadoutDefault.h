#pragma once

#include "contracts/Zerk_LoadoutBase.h"
#include "platform/core/Ref.h"

namespace Zerk {

class Zerk_GameInformation;
class Zerk_IngameMain;

// The loadout menu. So far it holds the default loadout only, without screens or storage: each
// weapon category of the game database gets the category's default weapon (defaultWeaponsInSlot)
// and both teams model 0.
class Zerk_LoadoutDefault : public Cloneable<Zerk_LoadoutDefault, Zerk_LoadoutBase> {
public:
    // The owner; the game database comes from it.
    Ref<Zerk_IngameMain> mainIngame;

    Loadout GetCurrentLoadout() override;
    void Initialize() override;
    // No screens yet: nothing to open, and the pause menu hides its button.
    void Open() override {}
    bool HasMenu() const override { return false; }
    void ForceClose() override { isOpen = false; }

    void remapRefs(const RefRemap& remap) override;

private:
    Loadout current_;
    bool wasInitialized_ = false;
};

} // namespace Zerk
