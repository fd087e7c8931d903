#pragma once

// The stand-ins these tests play a match with: a game mode that only keeps the match in its
// pre-game (nobody spawns, kills are raised as events), weapons with names, and a bot manager of
// two bots whose scores reach every client by its state stream.

#include "match/NetworkObjects.h"
#include "match/Zerk_BotManagerBase.h"
#include "match/Zerk_GameModeBase.h"
#include "match/Zerk_WeaponBase.h"

namespace Zerk {
class TypeRegistry;
}

namespace Zerk::Testing {

class ScoreTestMode : public Zerk_GameModeBase {
public:
    void GamemodeSetup(Zerk_IngameMain& main) const override;
    void GameModeBeginMiddle(Zerk_IngameMain&) const override {}
    void GameModeUpdate(Zerk_IngameMain&) const override {}
    void PlayerDied(Zerk_IngameMain&, bool, int, bool, int) const override {}
    void TimeRunOut(Zerk_IngameMain&) const override {}
    Transform* GetSpawn(Zerk_IngameMain&, const Net::Player&) const override { return nullptr; }
    bool CanSpawn(Zerk_IngameMain&, const Net::Player&) const override { return false; }
    bool CanJoinTeam(Zerk_IngameMain&, const Net::Player&, int) const override { return true; }
    bool AreEnoughPlayersThere(Zerk_IngameMain&) const override { return false; }
    bool CanStartVote(Zerk_IngameMain&) const override { return false; }
};

class ScoreTestWeapon : public Zerk_WeaponBase {};

// Bots 0 "Bot A" (team 0) and 1 "Bot B" (team 1).
class ScoreTestBotManager : public Cloneable<ScoreTestBotManager, Zerk_BotManagerBase>,
                            public NetworkObserved {
public:
    Zerk_PlayerBehaviourBase* GetAliveBot(const Zerk_Bot&) override { return nullptr; }
    void OnNetworkSerialize(Net::Stream& stream, const Net::MessageInfo& info) override;

protected:
    void onCreate() override;
};

void registerScoreTestTypes(TypeRegistry& registry);

} // namespace Zerk::Testing
