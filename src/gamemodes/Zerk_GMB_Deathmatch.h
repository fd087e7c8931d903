#pragma once

#include "contracts/Zerk_Player.h"
#include "gamemodes/Zerk_StagedGameModeBase.h"

#include <optional>
#include <vector>

namespace Zerk {

// Master client only: when the next periodic winner check is due.
class DeathmatchRuntimeData : public RuntimeData {
public:
    float lastWinnerCheck = 0;
};

// Free for all: each kill counts for the killer; the first to killLimit wins at once, and when
// time runs out the one with most kills wins (a tie at the top has no winner). Kills are the
// players' "kills" properties and the bot records; the mode only reads them.
class Zerk_GMB_Deathmatch : public Zerk_StagedGameModeBase {
public:
    int killLimit = 30;
    float winnerCheckTime = 1;

    void GamemodeSetup(Zerk_IngameMain& main) const override;
    void GameModeUpdate(Zerk_IngameMain& main) const override;
    void PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer, bool botKilled,
                    int killed) const override;
    Transform* GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const override;
    Transform* GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const override;
    bool CanJoinTeam(Zerk_IngameMain& main, const Net::Player& player, int team) const override;

    // Room players with a "kills" property in player-list order, then the bots in list order.
    static std::vector<Zerk_PlayerWithKills> winnerRecords(Zerk_IngameMain& main);
    // The only combatant with the most kills (at least one); nothing on a tie or without kills.
    static std::optional<Zerk_PlayerWithKills> GetPlayerWithMostKills(Zerk_IngameMain& main);

protected:
    void EndPlay(Zerk_IngameMain& main) const override;

private:
    void CheckForWinner(Zerk_IngameMain& main) const;
};

} // namespace Zerk
