/*
 * Keeps the score of a match between two teams, picks spawn groups, limits who may join, and
 * decides who may hurt whom. The mode's methods are const and change no settings; the points live
 * in the runtime data that main holds. A death enters through PlayerDied, which credits the
 * killer's team and then has CheckForWinner compare both scores with killLimit, while EndPlay
 * names the winner from the same points without a limit. OnNetworkSerialize either sends those
 * points or replaces them with received ones. Teams 0 and 1 score; any other number stands outside
 * the contest.
 */
#include "gamemodes/Zerk_GMB_TeamDeathmatch.h"

#include "contracts/NetworkKeys.h"
#include "contracts/StateSections.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_SpawnSystemBase.h"
#include "match/Zerk_NetPlayerExtensions.h"

namespace Zerk {

namespace {

// A player without the team property yields an empty optional, which equals no number, so such a
// player counts for neither team.
int playersInTeam(const Net::Room& room, int team) {
    int n = 0;
    for (const Net::Player* p : room.playerList())
        n += Zerk_NetPlayerExtensions::intProperty(*p, PlayerKeys::team) == team ? 1 : 0;
    return n;
}

// Any other team, such as kNoTeam, is ignored, so a kill by someone without a team changes neither
// score.
void addPoint(TeamDeathmatchRuntimeData& data, int team) {
    if (team == 0)
        ++data.teamOnePoints;
    else if (team == 1)
        ++data.teamTwoPoints;
}

} // namespace

void Zerk_GMB_TeamDeathmatch::GamemodeSetup(Zerk_IngameMain& main) const {
    collectSpawnsByGroup(main, *this);
    main.setGameModeStage(MatchStage::PreGame);
    main.setTimer(preGameTime);
}

void Zerk_GMB_TeamDeathmatch::GameModeBeginMiddle(Zerk_IngameMain& main) const {
    Zerk_StagedGameModeBase::GameModeBeginMiddle(main);
    // PlayerDied adds points without looking at the stage, so points made before this one would
    // otherwise count towards killLimit.
    if (auto* data =
            runtimeDataAs<TeamDeathmatchRuntimeData>(main.currentGameModeRuntimeData.get()))
        data->teamOnePoints = data->teamTwoPoints = 0;
}

std::optional<int> Zerk_GMB_TeamDeathmatch::teamOf(Zerk_IngameMain& main, bool bot, int id) {
    if (bot) {
        const Zerk_Bot* record =
            main.currentBotManager ? main.currentBotManager->GetBotWithID(id) : nullptr;
        return record ? std::optional<int>(record->team) : std::nullopt;
    }
    const Net::Player* player = Zerk_NetPlayerExtensions::Find(main.client(), id);
    if (!player)
        return std::nullopt;
    // Being present without a team gives kNoTeam, not an empty result: the enemy checks then see a
    // team that differs from 0 and 1, whereas someone who is gone is no enemy at all.
    return Zerk_NetPlayerExtensions::intProperty(*player, PlayerKeys::team).value_or(kNoTeam);
}

void Zerk_GMB_TeamDeathmatch::PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer,
                                         bool botKilled, int killed) const {
    auto& data = runtimeData<TeamDeathmatchRuntimeData>(main);
    // Killing oneself scores nothing; the victim's team plays no part.
    const bool self = killer == killed && botKiller == botKilled;
    // The id alone does not identify a combatant: bot 3 killing player 3 is a real kill. A killer
    // who has left gives no team and so no point.
    if (!self)
        if (auto team = teamOf(main, botKiller, killer))
            addPoint(data, *team);
    CheckForWinner(main);
}

void Zerk_GMB_TeamDeathmatch::CheckForWinner(Zerk_IngameMain& main) const {
    // A later death still adds its point in PlayerDied, but must not end the match a second time.
    if (main.gameModeStage() > MatchStage::Playing)
        return;
    const auto& data = runtimeData<TeamDeathmatchRuntimeData>(main);
    if (data.teamOnePoints < killLimit && data.teamTwoPoints < killLimit)
        return;
    // Past the check above at least one team has reached the limit, so "not team one" means team
    // two. With a limit of 75, 75 to 60 gives 0 and 74 to 75 gives 1.
    const int winner = data.teamOnePoints >= killLimit ? 0 : 1;
    main.EndGame(winner, data.teamOnePoints, data.teamTwoPoints);
    enterVictoryScreen(main);
}

void Zerk_GMB_TeamDeathmatch::EndPlay(Zerk_IngameMain& main) const {
    const auto& data = runtimeData<TeamDeathmatchRuntimeData>(main);
    const int one = data.teamOnePoints;
    const int two = data.teamTwoPoints;
    // The result 2 stands for a draw: 40 to 38 gives 0, 38 to 40 gives 1, 40 to 40 gives 2.
    main.EndGame(one > two ? 0 : two > one ? 1 : 2, one, two);
}

// Every stage other than PreGame uses the gameplay groups, and every team other than 0 uses team
// two's.
int Zerk_GMB_TeamDeathmatch::spawnLayer(const Zerk_IngameMain& main, int team) const {
    if (main.gameModeStage() == MatchStage::PreGame)
        return team == 0 ? teamOneInitialSpawnLayer : teamTwoInitialSpawnLayer;
    return team == 0 ? teamOneGameplaySpawnLayer : teamTwoGameplaySpawnLayer;
}

Transform* Zerk_GMB_TeamDeathmatch::GetSpawn(Zerk_IngameMain& main,
                                             const Net::Player& player) const {
    // The group follows the local assignedTeamID; `player` only takes part in choosing the point.
    return chooseSpawnPoint(main, *this, spawnLayer(main, main.assignedTeamID), player);
}

Transform* Zerk_GMB_TeamDeathmatch::GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const {
    return chooseSpawnPoint(main, *this, spawnLayer(main, bot.team), bot);
}

bool Zerk_GMB_TeamDeathmatch::CanJoinTeam(Zerk_IngameMain& main, const Net::Player&,
                                          int team) const {
    const Net::Room* room = main.client().room();
    // Balancing needs a room and one of the two teams; the `1 - team` below finds the opponent
    // only for 0 and 1.
    if (!room || (team != 0 && team != 1))
        return true;
    const int mine = playersInTeam(*room, team);
    const int other = playersInTeam(*room, 1 - team);
    // A room without a size limit (0) has no full team.
    const bool full = room->maxPlayers != 0 && mine >= room->maxPlayers / 2;
    // Sizes are compared as they stand before the join: with a maxTeamDifference of 2, 5 against 3
    // still accepts and 6 against 3 refuses. The halved room size rounds down, so 9 places allow 4
    // per team.
    return !full && mine - other <= maxTeamDifference;
}

namespace {

// More than any match scores (a team's kills, or its points).
constexpr int32_t kMaxTeamPoints = 1000000;

// The points in the form they are streamed. OnNetworkSerialize fills this by position, so the
// member order matters.
struct TeamScores {
    int32_t teamOnePoints = 0;
    int32_t teamTwoPoints = 0;
};

template <class V, class S>
void stateFields(V& v, S& s) {
    v.integer("teamOnePoints", s.teamOnePoints, 0, kMaxTeamPoints);
    v.integer("teamTwoPoints", s.teamTwoPoints, 0, kMaxTeamPoints);
}

const Net::FieldTable& scoreFields() {
    // Built on the first call and kept for the whole run, which is why StateFields can hand out
    // its address.
    static const Net::FieldTable table =
        Net::declareFields<TeamScores>(StateSection::TeamDeathmatch, "Team Deathmatch");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_GMB_TeamDeathmatch::StateFields() const {
    return &scoreFields();
}

void Zerk_GMB_TeamDeathmatch::OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                                                 const Net::MessageInfo&) const {
    auto& data = runtimeData<TeamDeathmatchRuntimeData>(main);
    if (stream.isWriting())
        return stream.writeState(scoreFields(), TeamScores{data.teamOnePoints, data.teamTwoPoints});
    const std::optional<TeamScores> s = stream.readState<TeamScores>(scoreFields());
    // The scores arrive as a whole or not at all, so a bad state leaves both old values standing.
    if (!s) {
        main.log().warning("[Team Deathmatch] Dropped a match state without its team scores.");
        return;
    }
    data.teamOnePoints = s->teamOnePoints;
    data.teamTwoPoints = s->teamTwoPoints;
}

bool Zerk_GMB_TeamDeathmatch::AreWeEnemies(Zerk_IngameMain& main, bool botEnemy,
                                           int enemyId) const {
    // Comes before the team comparison, which would find the local player on their own side. The
    // bot flag matters because a bot may carry the same number.
    if (!botEnemy && enemyId == main.client().localActorNumber())
        return true;
    auto team = teamOf(main, botEnemy, enemyId);
    return team && *team != main.assignedTeamID;
}

bool Zerk_GMB_TeamDeathmatch::ArePlayersEnemies(const Zerk_PlayerBehaviourBase& playerOne,
                                                const Zerk_PlayerBehaviourBase& playerTwo) const {
    return playerOne.myTeam != playerTwo.myTeam;
}

bool Zerk_GMB_TeamDeathmatch::ArePlayersEnemies(Zerk_IngameMain& main, int playerOneID,
                                                bool playerOneBot, int playerTwoID,
                                                bool playerTwoBot, bool canKillSelf) const {
    // Only a bot counts as its own enemy here. A player paired with themselves reaches the team
    // comparison, finds equal teams and gets false.
    if (playerOneID == playerTwoID && playerOneBot && playerTwoBot && canKillSelf)
        return true;
    auto one = teamOf(main, playerOneBot, playerOneID);
    auto two = teamOf(main, playerTwoBot, playerTwoID);
    // A combatant that is gone is nobody's enemy.
    return one && two && *one != *two;
}

bool Zerk_GMB_TeamDeathmatch::ArePlayersEnemies(Zerk_IngameMain& main, int playerOneID,
                                                bool playerOneBot,
                                                const Zerk_PlayerBehaviourBase& playerTwo,
                                                bool canKillSelf) const {
    // The same exception for a bot as above, with the second combatant given as an object; its
    // team is read directly, so only the first can turn out to be gone.
    if (canKillSelf && playerTwo.isBot && playerOneBot && playerOneID == playerTwo.botId)
        return true;
    auto one = teamOf(main, playerOneBot, playerOneID);
    return one && *one != playerTwo.myTeam;
}

} // namespace Zerk
