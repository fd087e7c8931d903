#pragma once

// The stand-ins these tests play a match with, beside the harness's IdleGameMode (which their
// content keeps in its pre-game: nobody spawns, kills are raised as events): weapons with names,
// and a bot manager of two bots whose scores reach every client by its state stream.

#include "contracts/Zerk_BotManagerBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/NetworkObjects.h"

namespace Zerk {
class TypeRegistry;
}

namespace Zerk::Testing {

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
