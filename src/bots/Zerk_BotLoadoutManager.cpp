#include "bots/Zerk_BotLoadoutManager.h"

#include "contracts/RuntimeRecord.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/Zerk_IngameMain.h"

#include <string>
#include <vector>

namespace Zerk {

namespace {

// What this client has already reported about the database, so that a bot spawning every second
// does not repeat it.
struct BotLoadoutReports {
    bool noPrimary = false;
    bool noSecondary = false;
    bool noModels = false;
};

void reportOnce(Zerk_IngameMain& main, bool& reported, const std::string& text) {
    if (!reported)
        main.log().error("{}", text);
    reported = true;
}

// The index in allWeapons of a random weapon whose weaponType is exactly `type`, or -1.
int randomWeaponOfType(Zerk_IngameMain& main, const Zerk_GameInformation& game,
                       const std::string& type) {
    std::vector<int> candidates;
    for (size_t i = 0; i < game.allWeapons.size(); ++i)
        if (const Zerk_WeaponBase* w = game.allWeapons[i].get(); w && w->weaponType == type)
            candidates.push_back(static_cast<int>(i));
    if (candidates.empty())
        return -1;
    const int pick = main.runtime().random().range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<size_t>(pick)];
}

void addWeapon(Zerk_IngameMain& main, const Zerk_GameInformation& game, Loadout& loadout,
               const std::string& type, int slot, bool& reported) {
    const int id = randomWeaponOfType(main, game, type);
    if (id < 0) {
        reportOnce(main, reported,
                   "[Bots] The game database has no \"" + type +
                       "\" weapon; bots spawn without one.");
        return;
    }
    // Weapons have no attachment slots a bot could fill yet: empty means the defaults.
    loadout.loadoutWeapons.push_back(LoadoutWeapon{slot, id, {}});
}

int randomModel(Zerk_IngameMain& main, size_t count) {
    return count == 0 ? 0 : main.runtime().random().range(0, static_cast<int>(count));
}

} // namespace

Loadout Zerk_BotRandomLoadoutManager::GetBotLoadout(Zerk_IngameMain& main) const {
    Loadout loadout;
    const Zerk_GameInformation* game = main.game();
    if (!game)
        return loadout;
    auto& reports = runtimeRecord<BotLoadoutReports>(main.runtime());
    addWeapon(main, *game, loadout, "Primary", 0, reports.noPrimary);
    addWeapon(main, *game, loadout, "Secondary", 1, reports.noSecondary);
    if (game->allTeamOnePlayerModels.empty() || game->allTeamTwoPlayerModels.empty())
        reportOnce(main, reports.noModels,
                   "[Bots] The game database needs a player model for each team to equip bots.");
    // Models have no customization slots yet: empty means the defaults.
    loadout.teamOnePlayerModelID = randomModel(main, game->allTeamOnePlayerModels.size());
    loadout.teamTwoPlayerModelID = randomModel(main, game->allTeamTwoPlayerModels.size());
    return loadout;
}

} // namespace Zerk
