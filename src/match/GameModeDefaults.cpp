// The game-mode contract's out-of-line members. `AreWeEnemies` asks the controller for the local
// player, so they are built with the controller rather than in src/contracts.
#include "contracts/Zerk_GameInformation.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "match/Zerk_IngameMain.h"
#include "platform/core/Error.h"

namespace Zerk {

// Looks the index up in the list that maps(mode) gives, so the same index can mean different maps
// in different networking modes. An index outside the list gives null, which lets
// readMapVotingData test indices it received.
const Zerk_MapInformation* Zerk_GameModeBase::mapAt(int index, ZerkNetworkingMode mode) const {
    const auto& list = maps(mode);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// A mode that uses custom spawn must override this; the default only raises an error that names
// the mode.
SceneObject* Zerk_GameModeBase::DoCustomSpawn(Zerk_IngameMain&) const {
    raiseError("Game mode " + id() +
               " uses custom spawn, but it has not been implemented [players]!");
}

// The bot counterpart of DoCustomSpawn, to be overridden separately.
Loadout Zerk_GameModeBase::DoCustomSpawnBot(Zerk_IngameMain&, const Zerk_Bot&) const {
    raiseError("Game mode " + id() + " uses custom spawn, but it has not been implemented [bots]!");
}

// Default for modes without teams: a bot is an enemy whatever its id, and a player is one unless
// the id is the local actor number.
bool Zerk_GameModeBase::AreWeEnemies(Zerk_IngameMain& main, bool botEnemy, int enemyId) const {
    return botEnemy || enemyId != main.client().localActorNumber();
}

// Compares addresses, so a player is an enemy of everyone but itself.
bool Zerk_GameModeBase::ArePlayersEnemies(const Zerk_PlayerBehaviourBase& playerOne,
                                          const Zerk_PlayerBehaviourBase& playerTwo) const {
    return &playerOne != &playerTwo;
}

// Id and bot flag together identify a combatant: player 3 and bot 3 are enemies, player 3 and
// player 3 are not. With canKillSelf even that last pair counts as enemies.
bool Zerk_GameModeBase::ArePlayersEnemies(Zerk_IngameMain&, int playerOneID, bool playerOneBot,
                                          int playerTwoID, bool playerTwoBot,
                                          bool canKillSelf) const {
    return canKillSelf || playerOneID != playerTwoID || playerOneBot != playerTwoBot;
}

// Goes through the id overload, so a mode that overrides that one changes this result too.
bool Zerk_GameModeBase::ArePlayersEnemies(Zerk_IngameMain& main, int playerOneID, bool playerOneBot,
                                          const Zerk_PlayerBehaviourBase& playerTwo,
                                          bool canKillSelf) const {
    return ArePlayersEnemies(main, playerOneID, playerOneBot, playerTwo.id(), playerTwo.isBot,
                             canKillSelf);
}

// Null for an index outside allGameModes, so callers can pass an index from the network and test
// the result.
const Zerk_GameModeBase* gameModeAt(const Zerk_GameInformation& game, int index) {
    if (index < 0 || static_cast<size_t>(index) >= game.allGameModes.size())
        return nullptr;
    return game.allGameModes[static_cast<size_t>(index)].get();
}

} // namespace Zerk
