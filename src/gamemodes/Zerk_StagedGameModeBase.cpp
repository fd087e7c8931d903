/*
 * Moves a match from stage to stage: when the stage timer runs out, TimeRunOut acts on the current
 * stage, and that step sets the next stage and, where the stage is timed, a fresh timer. The
 * methods are const and keep the changing state in the match controller, the room and a runtime
 * record. Spawning, control and voting are decided from that same stage. Lobby matches go from the
 * victory screen back to the menu, while other matches hold a map vote whose result is written to
 * the room before the scene loads.
 */
#include "gamemodes/Zerk_StagedGameModeBase.h"

#include "contracts/NetworkKeys.h"
#include "contracts/RuntimeRecord.h"
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_MapInformation.h"
#include "contracts/Zerk_SceneLoaderBase.h"
#include "match/Zerk_MapVoting.h"
#include "match/Zerk_NetPlayerExtensions.h"
#include "platform/core/Runtime.h"

namespace Zerk {

namespace {

// A room whose "playerNeeded" is outside the mode's list is reported once per client.
struct PlayerNeededReported {
    // Once set it stays set, because the player check can run many times for the same bad room
    // property.
    bool reported = false;
};

// A property of another type counts as absent: both a missing key and a value that is not an int
// give the fallback.
int roomInt(const Net::Room& room, const char* key, int fallback) {
    const Net::Value* v = room.customProperties.find(key);
    const int32_t* i = v ? v->asInt() : nullptr;
    return i ? *i : fallback;
}

void loadScene(Zerk_IngameMain& main, const std::string& scene) {
    if (auto* loader = main.runtime().service<Zerk_SceneLoaderBase>())
        loader->LoadScene(scene);
    else
        main.log().error("[Game Mode] Cannot load {}: no scene loader.", scene);
}

} // namespace

void Zerk_StagedGameModeBase::GameModeBeginMiddle(Zerk_IngameMain& main) const {
    Net::RaiseOptions toAll;
    toAll.receivers = Net::Receivers::All;
    main.client().raiseEvent(EventCodes::startOfPlay, Net::Value(), toAll);
}

void Zerk_StagedGameModeBase::TimeRunOut(Zerk_IngameMain& main) const {
    const bool lobby = main.networkingMode() == ZerkNetworkingMode::Lobby;
    switch (main.gameModeStage()) {
    case MatchStage::PreGame: {
        // gameLength is an index into traditionalDurations, not a number of seconds: with
        // durations 300 and 600, a value of 1 sets the timer to 600. A lobby match ignores it.
        const int length = Zerk_GameSettings::of(main.runtime()).gameLength;
        if (lobby) {
            main.setTimer(static_cast<float>(lobbyGameDuration));
        } else if (length >= 0 && static_cast<size_t>(length) < traditionalDurations.size()) {
            main.setTimer(static_cast<float>(traditionalDurations[static_cast<size_t>(length)]));
        } else {
            main.log().error("[Game Mode] {} has no duration {}; the match is played for {} s.",
                             gameModeName, length, lobbyGameDuration);
            main.setTimer(static_cast<float>(lobbyGameDuration));
        }
        main.setGameModeStage(MatchStage::Playing);
        break;
    }
    case MatchStage::Playing:
        // The stage and timer change first, so whatever EndPlay does already finds the match in
        // the victory stage.
        enterVictoryScreen(main);
        EndPlay(main);
        break;
    case MatchStage::VictoryScreen:
        if (main.currentVictoryScreen && main.network())
            main.network()->destroy(main.currentVictoryScreen->object());
        if (lobby) {
            main.DeleteAllPlayers();
            main.setGameModeStage(MatchStage::ReturningToMenu);
            loadScene(main, "MainMenu");
        } else {
            openMapVoting(main);
        }
        break;
    case MatchStage::MapVoting:
        // The stage leaves MapVoting before loading starts, so another timeout lands in the
        // default case and cannot load a second time.
        main.setGameModeStage(MatchStage::LoadingNextMap);
        loadVotedMap(main);
        break;
    default:
        break;
    }
}

void Zerk_StagedGameModeBase::enterVictoryScreen(Zerk_IngameMain& main) const {
    main.setTimer(endGameTime);
    main.setGameModeStage(MatchStage::VictoryScreen);
}

void Zerk_StagedGameModeBase::openMapVoting(Zerk_IngameMain& main) const {
    main.setTimer(mapVotingTime);
    main.setGameModeStage(MatchStage::MapVoting);
    main.OpenVotingMenu();
    main.DeleteAllPlayers();
}

// Finds the map in two tries: first the combination with the most votes, then the room's own map
// and mode. Room and controller are changed only after one of them has given a map.
void Zerk_StagedGameModeBase::loadVotedMap(Zerk_IngameMain& main) const {
    const Zerk_GameInformation* game = main.game();
    Net::Client& client = main.client();
    if (!game || !client.room())
        return;
    std::optional<MapGameModeCombo> combo;
    if (main.currentMapVoting)
        combo = main.currentMapVoting->GetComboWithMostVotes();
    const Zerk_GameModeBase* mode = combo ? gameModeAt(*game, combo->gameMode) : nullptr;
    const Zerk_MapInformation* map =
        mode ? mode->mapAt(combo->map, ZerkNetworkingMode::Traditional) : nullptr;
    // Reached when there was no voting object, when it gave no result, or when the voted mode or
    // map cannot be found.
    if (!map) {
        // Without a vote to go by, the match starts again where it is.
        const Net::Room& room = *client.room();
        // A room without these properties falls back to map 0 of the controller's current game
        // mode.
        combo = MapGameModeCombo{roomInt(room, RoomKeys::map, 0),
                                 roomInt(room, RoomKeys::gameMode, main.currentGameMode)};
        mode = gameModeAt(*game, combo->gameMode);
        map = mode ? mode->mapAt(combo->map, ZerkNetworkingMode::Traditional) : nullptr;
        main.log().warning("[Game Mode] No map vote result; playing map {} of game mode {} again.",
                           combo->map, combo->gameMode);
        if (!map) {
            main.log().error("[Game Mode] The room's map {} of game mode {} does not exist.",
                             combo->map, combo->gameMode);
            return;
        }
    }
    if (main.currentMapVoting && main.network())
        main.network()->destroy(main.currentMapVoting->object());
    // combo holds a value here, since a map was found either from the vote or from the room. The
    // room is told before the scene loads, so its properties already name the match being loaded.
    client.setRoomProperties(
        {{RoomKeys::gameMode, int32_t{combo->gameMode}}, {RoomKeys::map, int32_t{combo->map}}});
    loadScene(main, map->sceneName);
}

// The comparison relies on the order of the stages: PreGame and Playing pass, everything from
// VictoryScreen on is refused. A player with no team property, or a team other than 0 or 1, cannot
// spawn either.
bool Zerk_StagedGameModeBase::CanSpawn(Zerk_IngameMain& main, const Net::Player& player) const {
    if (main.gameModeStage() > MatchStage::Playing)
        return false;
    auto team = Zerk_NetPlayerExtensions::intProperty(player, PlayerKeys::team);
    return team && (*team == 0 || *team == 1);
}

bool Zerk_StagedGameModeBase::CanControlPlayer(Zerk_IngameMain& main) const {
    // hasGameModeStarted keeps the stage rule in force when players leave a running match and too
    // few remain.
    if (AreEnoughPlayersThere(main) || main.hasGameModeStarted)
        return main.gameModeStage() == MatchStage::Playing;
    // Still waiting for players: everybody moves and fights freely.
    return true;
}

bool Zerk_StagedGameModeBase::AreEnoughPlayersThere(Zerk_IngameMain& main) const {
    // A single bot is enough, and the room is then not looked at.
    if (main.currentBotManager && !main.currentBotManager->bots.empty())
        return true;
    const Net::Room* room = main.client().room();
    if (!room)
        return false;
    const Net::Value* lobby = room->customProperties.find(RoomKeys::lobby);
    if (lobby && lobby->asBool() && *lobby->asBool())
        return room->playerCount() >= lobbyMinimumPlayersNeeded;
    // playerNeeded is an index as well: with the choices 2, 4 and 8, index 1 asks for 4 players,
    // while index 7 is reported and treated as index 0, which asks for 2.
    const int index = roomInt(*room, RoomKeys::playerNeeded, 0);
    const bool valid = index >= 0 && static_cast<size_t>(index) < traditionalPlayerNeeded.size();
    auto& reported = runtimeRecord<PlayerNeededReported>(main.runtime());
    if (!valid && !reported.reported)
        main.log().warning("[Game Mode] Room property \"playerNeeded\" = {} is not an index of "
                           "{}'s {} choices; using the first.",
                           index, gameModeName, traditionalPlayerNeeded.size());
    reported.reported = reported.reported || !valid;
    // This has to come before the lookup below, because an empty list has no element 0 to fall
    // back on.
    if (traditionalPlayerNeeded.empty())
        return true;
    return room->playerCount() >= traditionalPlayerNeeded[valid ? static_cast<size_t>(index) : 0];
}

bool Zerk_StagedGameModeBase::CanStartVote(Zerk_IngameMain& main) const {
    if (!AreEnoughPlayersThere(main) && !main.hasGameModeStarted)
        return true;
    // The bound is strict: with a threshold of 30, a vote can start at 30.5 s left but not at
    // exactly 30.
    return main.gameModeStage() == MatchStage::Playing && main.timer() > votingThreshold;
}

} // namespace Zerk
