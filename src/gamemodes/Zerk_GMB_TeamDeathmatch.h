#pragma once

#include "gamemodes/Zerk_StagedGameModeBase.h"

#include <optional>

namespace Zerk {

// The team points: owned by the master client, streamed to the others.
class TeamDeathmatchRuntimeData : public RuntimeData {
public:
    int teamOnePoints = 0;
    int teamTwoPoints = 0;
};

// Two teams: every kill scores a point for the killer's team; the first team to killLimit wins
// at once, and when time runs out the leading team wins (equal points: a draw). Joining is
// balanced, and each team spawns from the group its stage names.
class Zerk_GMB_TeamDeathmatch : public Zerk_StagedGameModeBase {
public:
    int killLimit = 75;
    int maxTeamDifference = 2;
    int teamOneInitialSpawnLayer = 0;
    int teamTwoInitialSpawnLayer = 0;
    int teamOneGameplaySpawnLayer = 0;
    int teamTwoGameplaySpawnLayer = 0;

    void GamemodeSetup(Zerk_IngameMain& main) const override;
    // Also sets an existing score back to 0.
    void GameModeBeginMiddle(Zerk_IngameMain& main) const override;
    void GameModeUpdate(Zerk_IngameMain&) const override {}
    void PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer, bool botKilled,
                    int killed) const override;
    Transform* GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const override;
    Transform* GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const override;
    bool CanJoinTeam(Zerk_IngameMain& main, const Net::Player& player, int team) const override;
    const Net::FieldTable* StateFields() const override;
    void OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;

    bool AreWeEnemies(Zerk_IngameMain& main, bool botEnemy, int enemyId) const override;
    bool ArePlayersEnemies(const Zerk_PlayerBehaviourBase& playerOne,
                           const Zerk_PlayerBehaviourBase& playerTwo) const override;
    bool ArePlayersEnemies(Zerk_IngameMain& main, int playerOneID, bool playerOneBot,
                           int playerTwoID, bool playerTwoBot, bool canKillSelf) const override;
    bool ArePlayersEnemies(Zerk_IngameMain& main, int playerOneID, bool playerOneBot,
                           const Zerk_PlayerBehaviourBase& playerTwo,
                           bool canKillSelf) const override;

    // The spawn group of a team in the current stage.
    int spawnLayer(const Zerk_IngameMain& main, int team) const;

protected:
    void EndPlay(Zerk_IngameMain& main) const override;

private:
    void CheckForWinner(Zerk_IngameMain& main) const;
    // The team of a combatant: a bot's record, a player's "team" (2 when it has none). Nothing
    // when the combatant is not there any more.
    static std::optional<int> teamOf(Zerk_IngameMain& main, bool bot, int id);
};

} // namespace Zerk
