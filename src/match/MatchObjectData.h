#pragma once

#include "contracts/Loadout.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_Player.h"
#include "match/MatchEvents.h"
#include "platform/net/wire/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace Zerk {

class Zerk_GameInformation;

// The instantiation data of the networked objects the match creates, each written and read here
// and nowhere else. Readers check every element and return nothing when any is wrong.

// The victory screen: [0, winner is a bot, winner id], [1, team] or [1, team, score 0, score 1],
// each followed by the master's ledger of the kills it decided on (an int array).
struct VictoryScreenData {
    bool teamWin = false;
    Zerk_Player player; // player win
    int team = 2;       // team win: 0, 1 or 2 for a draw
    bool hasScores = false;
    int scoreTeamOne = 0;
    int scoreTeamTwo = 0;
    // The kills of the match's result; a kill heard but not in it came too late to count.
    std::optional<KillLedger> kills;
};

Net::ValueList writeVictoryScreenData(const VictoryScreenData& data);
std::optional<VictoryScreenData> readVictoryScreenData(const Net::ValueList& data);

// Map voting: [gameMode0, map0, gameMode1, map1, ...]. The reader checks every pair against the
// game database (the map against that mode's list for `mode`).
Net::ValueList writeMapVotingData(const std::vector<MapGameModeCombo>& combos);
std::optional<std::vector<MapGameModeCombo>> readMapVotingData(const Net::ValueList& data,
                                                               const Zerk_GameInformation& game,
                                                               ZerkNetworkingMode mode);

// A player vote: [what (Kick 0, Map 1, GameMode 2), argument, actor who started it].
struct PlayerVoteData {
    int kind = 0;
    int argument = 0;
    int starter = 0;
};

Net::ValueList writePlayerVoteData(const PlayerVoteData& data);
std::optional<PlayerVoteData> readPlayerVoteData(const Net::ValueList& data);

} // namespace Zerk
