#pragma once

#include "match/MatchEvents.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zerk {

class Zerk_IngameMain;
namespace Net {
class Client;
}

// A combatant's name and team as this client knows them now: the room player's nickname and
// "team" property for a human, the bot manager's record for a bot; "" and -1 when unknown.
struct Combatant {
    std::string name;
    int team = -1;
};
Combatant lookUpCombatant(Zerk_IngameMain* main, const Net::Client& client, bool bot, int id);

struct CombatantScore {
    std::string name;
    bool bot = false;
    int id = 0;
    int team = -1;
    int kills = 0;
    int deaths = 0;
    // Gone from the match before it ended: kept in the record, not in the final scoreboard.
    bool left = false;
};

struct MatchWinner {
    bool teamWin = false;
    int team = 2; // 0, 1, or 2 for a draw
    std::optional<std::pair<int, int>> scores;
    bool bot = false;
    int id = 0;
    std::string name;
};

struct MatchResult {
    std::string mode;
    std::string map;
    MatchWinner winner;
    double durationSeconds = 0;
    std::vector<CombatantScore> players;
    // Gun Game: each combatant's place on the weapon ladder at the end, by (bot, id).
    std::map<std::pair<bool, int>, int> ladder;
    // Domination: each flag's owner at the end, in flag order (0 nobody, 1 team one, 2 team two).
    std::vector<int> flagOwners;
};

// Kills and deaths of one match from the kill events this client received, counted as the
// scoreboard's properties and bot records are: a death for every victim, a kill for every killer
// but a suicide's. The master names the kills its victory was decided on; counting only those,
// every client of a room ends with the same tally even when a kill was still on its way to the
// master as it decided.
class MatchTally {
public:
    void reset() { kills_.clear(); }
    void kill(int32_t sender, const KillEvent& e, const Combatant& killer, const Combatant& victim);
    // Names and teams not known when their kill came (a bot whose record had not arrived yet,
    // which may be gone by the end), looked up again.
    void learn(const std::function<Combatant(bool bot, int id)>& lookUp);
    // Everyone counted (of the kills in `counted` when given), plus `present` (the combatants in
    // the room now), with the names and teams of `present` where known; those counted but not
    // present have `left` set. Humans first by actor number, then bots by id.
    std::vector<CombatantScore> result(const std::vector<CombatantScore>& present,
                                       const std::optional<KillLedger>& counted) const;

private:
    struct Heard {
        int32_t sender = 0;
        KillEvent kill;
        Combatant killer;
        Combatant victim;
    };
    std::vector<Heard> kills_;
    size_t unknown_ = 0;
};

// {"matches": [{"mode", "map", "winner", "duration_s", "players": [{..., "ladder"?}], "flags"?}]}
std::string summaryJson(const std::vector<MatchResult>& matches);
// Writes the summary through a temporary file, so a reader never sees half of one. False, with
// the reason, when it could not be written.
bool writeSummary(const std::filesystem::path& file, const std::vector<MatchResult>& matches,
                  std::string& error);

// One line for the log: "Team 1 won 12 to 9", "ann won", "Draw".
std::string describeWinner(const MatchWinner& winner);
// The final scoreboard as log lines, most kills first: one per team in a team mode ("Team 1: ann
// 3/1, Max 2/2"), else one for everyone.
std::vector<std::string> describeScores(const std::vector<CombatantScore>& players, bool teams);

} // namespace Zerk
