#pragma once

#include "contracts/Loadout.h"
#include "platform/net/wire/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace Zerk {

class Zerk_GameInformation;

// The instantiation data of a player or bot entity, as one record:
//   [0] table {"team", "bot", "playerModelID", "playerModelCustomizations"?, "botid" (bots only)}
//   [1] N, the number of weapon tables that follow
//   [2 .. N+1] table {"slot", "id", "attachments"?}, in loadout order
struct SpawnData {
    int team = 2;
    bool bot = false;
    int botId = 0;
    // Into allTeamOnePlayerModels for team 0, allTeamTwoPlayerModels for any other team.
    int playerModelID = 0;
    std::vector<int> playerModelCustomizations;
    std::vector<LoadoutWeapon> weapons;
};

// The data for spawning with `loadout` in `team`: team 0 takes the loadout's team-one model and
// customizations, any other team the team-two ones.
SpawnData spawnDataFor(const Loadout& loadout, int team, bool bot, int botId = 0);

Net::ValueList writeSpawnData(const SpawnData& spawn);

// Reads and checks everything before any of it is used: the types, the element count, and every
// index against `game` (player model, weapon ids, slots). Returns nothing, with `error` set, when
// any of it is wrong.
std::optional<SpawnData> readSpawnData(const Net::ValueList& data, const Zerk_GameInformation& game,
                                       std::string& error);

} // namespace Zerk
