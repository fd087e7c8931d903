#pragma once

#include "contracts/Zerk_GameModeBase.h"

namespace Zerk {
class TypeRegistry;
}

namespace Zerk::Testing {

// A game mode that only holds the match: nobody spawns, every team may be joined, kills arrive as
// raised events. Content chooses the stage it starts in, the match time, and whether enough
// players are there and votes may be proposed. Registered as "IdleGameMode".
class IdleGameMode : public Zerk_GameModeBase {
public:
    int startStage = 1;
    float matchTime = 600;
    bool enoughPlayers = true;
    bool votesAllowed = true;

    void GamemodeSetup(Zerk_IngameMain& main) const override;
    void GameModeBeginMiddle(Zerk_IngameMain&) const override {}
    void GameModeUpdate(Zerk_IngameMain&) const override {}
    void PlayerDied(Zerk_IngameMain&, bool, int, bool, int) const override {}
    void TimeRunOut(Zerk_IngameMain&) const override {}
    Transform* GetSpawn(Zerk_IngameMain&, const Net::Player&) const override { return nullptr; }
    bool CanSpawn(Zerk_IngameMain&, const Net::Player&) const override { return false; }
    bool CanJoinTeam(Zerk_IngameMain&, const Net::Player&, int) const override { return true; }
    bool AreEnoughPlayersThere(Zerk_IngameMain&) const override { return enoughPlayers; }
    bool CanStartVote(Zerk_IngameMain&) const override { return votesAllowed; }
};

void registerIdleGameMode(TypeRegistry& registry);

} // namespace Zerk::Testing
