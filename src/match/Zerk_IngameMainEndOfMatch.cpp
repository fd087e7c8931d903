// The end of a match: the victory screen, the map vote, the next map or mode.

#include "contracts/NetworkKeys.h"
#include "contracts/Zerk_Events.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_SceneLoaderBase.h"
#include "match/IngameMainParts.h"
#include "match/MatchObjectData.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_MapVoting.h"
#include "platform/core/Runtime.h"

#include <algorithm>

namespace Zerk {

using namespace IngameMainParts;

// The victory names the kills it was decided on: a kill raised before it but still on its way to
// this master reaches the others before the victory, and they must not count it.
void Zerk_IngameMain::instantiateVictoryScreen(VictoryScreenData data) {
    if (!victoryScreen) {
        log().error("[Match] No victory screen template assigned.");
        return;
    }
    // Set here rather than by the EndGame overloads, so every kind of victory carries the master's
    // current count.
    data.kills = killsCounted_;
    network()->instantiateRoomObject(victoryScreen->name(), glm::vec3(0), glm::quat(1, 0, 0, 0), 0,
                                     writeVictoryScreenData(data));
}

// Only the master acts, so the room gets a single victory screen. The local onEndGamePlayerWin
// event follows the instantiation and is raised on the master alone.
void Zerk_IngameMain::EndGame(const Zerk_Player& winner) {
    if (!isMasterClient())
        return;
    VictoryScreenData d;
    d.player = winner;
    instantiateVictoryScreen(d);
    Zerk_Events::of(runtime()).onEndGamePlayerWin.invoke(winner);
}

void Zerk_IngameMain::EndGame(int winner) {
    if (!isMasterClient())
        return;
    VictoryScreenData d;
    d.teamWin = true;
    d.team = winner;
    instantiateVictoryScreen(d);
    Zerk_Events::of(runtime()).onEndGameTeamWin.invoke(winner);
}

// hasScores marks the two scores as meaningful; the overload without scores leaves it unset.
void Zerk_IngameMain::EndGame(int winner, int scoreTeamOne, int scoreTeamTwo) {
    if (!isMasterClient())
        return;
    VictoryScreenData d;
    d.teamWin = true;
    d.team = winner;
    d.hasScores = true;
    d.scoreTeamOne = scoreTeamOne;
    d.scoreTeamTwo = scoreTeamTwo;
    instantiateVictoryScreen(d);
    Zerk_Events::of(runtime()).onEndGameTeamWinWithScore.invoke(winner, scoreTeamOne, scoreTeamTwo);
}

void Zerk_IngameMain::VictoryScreenOpened() {
    // Clears the message that DisplayMessage may have started, so it does not linger over the end
    // screen.
    ts_cantJoinAlpha = 0;
    if (loadoutMenu)
        loadoutMenu->ForceClose();
}

void Zerk_IngameMain::MapVotingOpened() {
    VictoryScreenOpened();
}

// Picks one map and mode pair per voting slot and creates the room's voting object from them. If a
// pick fails, nothing is created, not even with the pairs already chosen.
void Zerk_IngameMain::OpenVotingMenu() {
    if (!isMasterClient() || !gameInformation)
        return;
    if (!mapVoting) {
        log().error("[Match] No map voting template assigned.");
        return;
    }
    // The picker repeats candidates when the data has fewer distinct ones than slots.
    const int slots = std::max(1, mapVotingUI ? mapVotingUI->amountOfAvailableVotes : 1);
    std::vector<MapGameModeCombo> combos;
    for (int i = 0; i < slots; ++i) {
        // The pairs chosen so far go into each pick so that it can avoid them. With 4 slots and
        // only 2 distinct pairs in the data, the list still ends up with 4 entries.
        auto combo = GetMapGameModeCombo(*gameInformation, combos, networkingMode(), random());
        if (!combo) {
            log().error("[Map Voting] The game database has no game mode with maps to vote for.");
            return;
        }
        combos.push_back(*combo);
    }
    network()->instantiateRoomObject(mapVoting->name(), glm::vec3(0), glm::quat(1, 0, 0, 0), 0,
                                     writeMapVotingData(combos));
}

// Clears the field on the master: first everything the players own, then the bots one by one
// through their manager.
void Zerk_IngameMain::DeleteAllPlayers() {
    if (!isMasterClient())
        return;
    Net::Client& c = client();
    for (const Net::Player* p : c.room()->playerList())
        c.destroyPlayerObjects(p->actorNumber);
    if (!currentBotManager)
        return;
    // GetAliveBot gives null for a bot with no live entity, and such a bot is passed over.
    for (const Zerk_Bot& bot : currentBotManager->bots)
        if (Zerk_PlayerBehaviourBase* entity = currentBotManager->GetAliveBot(bot))
            network()->destroy(entity->object());
    // Disabled only after the loop, once the live bots have been destroyed.
    currentBotManager->setEnabled(false);
}

// Resolves the map index to a scene name within the given mode and networking mode. When both the
// map and the loader are missing, the log names the map.
void Zerk_IngameMain::loadMapScene(const Zerk_GameModeBase& mode, int map) {
    const Zerk_MapInformation* info = mode.mapAt(map, networkingMode());
    auto* loader = runtime().service<Zerk_SceneLoaderBase>();
    if (!info || !loader) {
        log().error("[Match] Cannot load map {} of {}: {}", map, mode.gameModeName,
                    info ? "no scene loader" : "no such map");
        return;
    }
    loader->LoadScene(info->sceneName);
}

void Zerk_IngameMain::SwitchMap(int to) {
    if (!isMasterClient() || !currentGameModeBehaviour)
        return;
    // Checked before the room properties are written, so a refused index leaves both the room and
    // the running scene unchanged.
    if (!currentGameModeBehaviour->mapAt(to, networkingMode())) {
        log().warning("[Match] Refused to switch to map {}: {} has no such map.", to,
                      currentGameModeBehaviour->gameModeName);
        return;
    }
    // The properties go out before the scene load because the next match starts from them. The
    // mode is written along with the map, since a map index only has meaning within one mode's
    // list.
    client().setRoomProperties(
        {{RoomKeys::gameMode, int32_t{currentGameMode}}, {RoomKeys::map, int32_t{to}}});
    loadMapScene(*currentGameModeBehaviour, to);
}

// Changes the mode but keeps the scene, so the map index has to be translated into the new mode's
// list.
void Zerk_IngameMain::SwitchGameMode(int to) {
    if (!isMasterClient() || !gameInformation)
        return;
    const Zerk_GameModeBase* target = gameModeAt(*gameInformation, to);
    if (!target) {
        log().warning("[Match] Refused to switch to game mode {}: no such game mode.", to);
        return;
    }
    // The running scene is reloaded; "map" names it in the new mode's list when it is there.
    const std::string& scene = runtime().activeScene().name();
    const auto& maps = target->maps(networkingMode());
    auto it = std::find_if(maps.begin(), maps.end(),
                           [&](const auto& m) { return m && m->sceneName == scene; });
    // A scene found as the third entry gives 2; one that is not in the list leaves 0, and the
    // running scene is still the one reloaded.
    int map = 0;
    if (it == maps.end())
        log().warning("[Match] Scene {} is not a map of {}; \"map\" set to 0.", scene,
                      target->gameModeName);
    else
        map = static_cast<int>(it - maps.begin());
    client().setRoomProperties({{RoomKeys::gameMode, int32_t{to}}, {RoomKeys::map, int32_t{map}}});
    if (auto* loader = runtime().service<Zerk_SceneLoaderBase>())
        loader->LoadScene(scene);
    else
        log().error("[Match] Cannot reload {}: no scene loader", scene);
}

} // namespace Zerk
