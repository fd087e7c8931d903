#include "progression/Zerk_LoadoutDefault.h"

#include "match/Zerk_GameInformation.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Log.h"

namespace Zerk {

void Zerk_LoadoutDefault::Initialize() {
    if (wasInitialized_)
        return;
    wasInitialized_ = true;
    isOpen = false;
    const Zerk_GameInformation* game = mainIngame ? mainIngame->game() : nullptr;
    if (!game) {
        log().error("[Loadout] No game information; the loadout stays empty.");
        return;
    }
    current_ = {};
    const size_t weapons = game->allWeapons.size();
    for (size_t slot = 0; slot < game->allWeaponCategories.size(); ++slot) {
        if (slot >= game->defaultWeaponsInSlot.size()) {
            log().error("[Loadout] Weapon category {} has no default weapon.", slot);
            continue;
        }
        const int id = game->defaultWeaponsInSlot[slot];
        // Until the database has weapons, the player spawns without them.
        if (id < 0 || static_cast<size_t>(id) >= weapons) {
            if (weapons > 0)
                log().error("[Loadout] The default weapon {} of category {} is not in the game "
                            "information's weapons.",
                            id, slot);
            continue;
        }
        current_.loadoutWeapons.push_back({static_cast<int>(slot), id, {}});
    }
}

void Zerk_LoadoutDefault::remapRefs(const RefRemap& remap) {
    remap(mainIngame);
}

Loadout Zerk_LoadoutDefault::GetCurrentLoadout() {
    Initialize();
    return current_;
}

} // namespace Zerk
