#include "progression/Zerk_LoadoutDefault.h"

#include "contracts/Zerk_GameInformation.h"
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
    // Until the database has weapons, the player spawns without them.
    const size_t weapons = game->allWeapons.size();
    if (weapons == 0)
        return;
    for (size_t slot = 0; slot < game->allWeaponCategories.size(); ++slot) {
        const int id =
            slot < game->defaultWeaponsInSlot.size() ? game->defaultWeaponsInSlot[slot] : -1;
        // Below 0: the category starts empty.
        if (id < 0)
            continue;
        if (static_cast<size_t>(id) >= weapons) {
            log().error("[Loadout] The default weapon {} of category {} is not in the game "
                        "information's weapons; the category stays empty.",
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
