/*
 * Converts the data attached to the match's networked objects between structs and flat value
 * lists. Position and length alone give the elements their meaning, so each writer and its reader
 * must change together. Readers reject a list of the wrong length or element type as a whole. Map
 * voting pairs are also looked up in the game database, so an accepted pair names a mode and map
 * that exist there.
 */
#include "match/MatchObjectData.h"

#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"

namespace Zerk {

namespace {

// The ints of an object array, or nothing when any element is not an int.
std::optional<std::vector<int>> ints(const Net::ValueList& data) {
    std::vector<int> out;
    for (const Net::Value& v : data) {
        const int32_t* i = v.asInt();
        if (!i)
            return std::nullopt;
        out.push_back(*i);
    }
    return out;
}

} // namespace

Net::ValueList writeVictoryScreenData(const VictoryScreenData& d) {
    Net::ValueList out;
    // The first element selects the form: 0 for a player, 1 for a team. Team scores show only in
    // the length, 4 values instead of 2.
    if (!d.teamWin)
        out = {int32_t{0}, d.player.isBot, int32_t{d.player.id}};
    else if (!d.hasScores)
        out = {int32_t{1}, int32_t{d.team}};
    else
        out = {int32_t{1}, int32_t{d.team}, int32_t{d.scoreTeamOne}, int32_t{d.scoreTeamTwo}};
    // Goes last, where the reader looks for it. An empty ledger is still written and so stays
    // distinct from no ledger at all.
    if (d.kills)
        out.emplace_back(d.kills->write());
    return out;
}

std::optional<VictoryScreenData> readVictoryScreenData(const Net::ValueList& given) {
    VictoryScreenData d;
    Net::ValueList data = given;
    // The ledger is recognised by its type at the end and taken off first, so the length checks
    // below see only the form itself. A list without one is still accepted.
    if (const Net::IntArray* kills = data.empty() ? nullptr : data.back().asIntArray()) {
        d.kills = KillLedger::read(*kills);
        if (!d.kills)
            return std::nullopt;
        data.pop_back();
    }
    const int32_t* form = data.empty() ? nullptr : data[0].asInt();
    if (!form)
        return std::nullopt;
    if (*form == 0) {
        // The length is tested before indexing, so a short list gives null pointers here instead
        // of an access past its end.
        const bool* bot = data.size() == 3 ? data[1].asBool() : nullptr;
        const int32_t* id = data.size() == 3 ? data[2].asInt() : nullptr;
        if (!bot || !id)
            return std::nullopt;
        d.player = {*bot, *id};
        return d;
    }
    // [1, 0, 12, 9] is a win of team 0 by 12 to 9, and [1, 2] a draw without scores. Three values
    // match neither form.
    if (*form != 1 || (data.size() != 2 && data.size() != 4))
        return std::nullopt;
    auto values = ints(data);
    if (!values)
        return std::nullopt;
    d.teamWin = true;
    d.team = (*values)[1];
    d.hasScores = data.size() == 4;
    if (d.hasScores) {
        d.scoreTeamOne = (*values)[2];
        d.scoreTeamTwo = (*values)[3];
    }
    return d;
}

// Order matters: the position of a pair in the list is the position of its combo after reading.
Net::ValueList writeMapVotingData(const std::vector<MapGameModeCombo>& combos) {
    Net::ValueList out;
    for (const MapGameModeCombo& c : combos) {
        out.emplace_back(int32_t{c.gameMode});
        out.emplace_back(int32_t{c.map});
    }
    return out;
}

std::optional<std::vector<MapGameModeCombo>> readMapVotingData(const Net::ValueList& data,
                                                               const Zerk_GameInformation& game,
                                                               ZerkNetworkingMode mode) {
    auto values = ints(data);
    if (!values || values->size() % 2 != 0)
        return std::nullopt;
    std::vector<MapGameModeCombo> combos;
    for (size_t i = 0; i < values->size(); i += 2) {
        // The list holds the mode first, the struct the map first, hence the swapped indices: [2,
        // 5] is map 5 of mode 2.
        MapGameModeCombo c{(*values)[i + 1], (*values)[i]};
        // The mode is resolved first because the map index only has meaning within that mode's
        // list. One unknown pair rejects the whole vote.
        const Zerk_GameModeBase* gm = gameModeAt(game, c.gameMode);
        if (!gm || !gm->mapAt(c.map, mode))
            return std::nullopt;
        combos.push_back(c);
    }
    return combos;
}

Net::ValueList writePlayerVoteData(const PlayerVoteData& d) {
    return {int32_t{d.kind}, int32_t{d.argument}, int32_t{d.starter}};
}

// Needs exactly three ints with a kind of 0 to 2. The argument and the starter are passed on
// without a lookup.
std::optional<PlayerVoteData> readPlayerVoteData(const Net::ValueList& data) {
    auto values = ints(data);
    if (!values || values->size() != 3 || (*values)[0] < 0 || (*values)[0] > 2)
        return std::nullopt;
    return PlayerVoteData{(*values)[0], (*values)[1], (*values)[2]};
}

} // namespace Zerk
