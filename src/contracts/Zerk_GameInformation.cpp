/*
 * Answers queries on the game database by linear scans that skip empty entries. Both scene queries
 * share one walk, so the index and the map they report belong to the same entry.
 */
#include "contracts/Zerk_GameInformation.h"

#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_Plugin.h"
#include "contracts/Zerk_WeaponBase.h"

namespace Zerk {

namespace {

struct MapPosition {
    const Zerk_MapInformation* map = nullptr;
    int index = -1;
};

// The first map of the walk over every mode's list whose scene is `scene`.
MapPosition findScene(const Zerk_GameInformation& game, std::string_view scene,
                      ZerkNetworkingMode mode) {
    for (const auto& gm : game.allGameModes) {
        if (!gm)
            continue;
        const auto& list = gm->maps(mode);
        // Empty entries still count towards the index, which must stay the position in that mode's
        // own list: for {null, A}, A is 1.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->sceneName == scene)
                return {list[i].get(), static_cast<int>(i)};
    }
    return {};
}

} // namespace

int Zerk_GameInformation::GetCurrentLevel(std::string_view activeScene,
                                          ZerkNetworkingMode mode) const {
    return findScene(*this, activeScene, mode).index;
}

const Zerk_MapInformation*
Zerk_GameInformation::GetMapInformationFromSceneName(std::string_view scene,
                                                     ZerkNetworkingMode mode) const {
    return findScene(*this, scene, mode).map;
}

std::vector<UnlockInformation> Zerk_GameInformation::GetUnlockedItemsAtLevel(int lvl) const {
    std::vector<UnlockInformation> out;
    // Exact match, so weapons unlocked at lower levels are left out.
    for (const auto& w : allWeapons)
        if (w && w->levelToUnlockAt == lvl)
            out.push_back({w->weaponName, w->unlockImage});
    return out;
}

const Net::FieldTable* Zerk_GameInformation::pluginStateFields(uint8_t id) const {
    const Net::FieldTable* found = nullptr;
    // eachPlugin cannot stop early; the guard keeps the first non-null table and leaves later
    // plugins unasked.
    eachPlugin([&](const Zerk_Plugin& p) {
        if (!found)
            found = p.StateFields(id);
    });
    return found;
}

} // namespace Zerk
