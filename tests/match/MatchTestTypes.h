#pragma once

// Small stand-ins for the modules of later subsystems, registered only in these tests. Each one
// writes a "[Test...]" log line per call, so a test reads what happened from the client's log.

#include "contracts/Zerk_BotManagerBase.h"
#include "contracts/Zerk_ChatBase.h"
#include "contracts/Zerk_GameModeBase.h"
#include "contracts/Zerk_KillFeedBase.h"
#include "contracts/Zerk_LoadoutBase.h"
#include "contracts/Zerk_PlayerBehaviourBase.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "contracts/Zerk_PointsUIBase.h"
#include "contracts/Zerk_VotingBase.h"
#include "contracts/Zerk_WeaponBase.h"
#include "match/NetworkObjects.h"
#include "match/SpawnData.h"
#include "match/Zerk_MapVoting.h"

#include <optional>

namespace Zerk {
class TypeRegistry;
}

namespace Zerk::Testing {

// The rules of a simple mode: a pre-game of kPreGame seconds, then the room's duration, then the
// victory screen. A team mode refuses the team that already has more players.
class TestGameMode : public Zerk_GameModeBase {
public:
    static constexpr float kPreGame = 3;
    static constexpr float kEndGame = 5;

    void GamemodeSetup(Zerk_IngameMain& main) const override;
    void GameModeBeginMiddle(Zerk_IngameMain& main) const override;
    void GameModeUpdate(Zerk_IngameMain&) const override {}
    void PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer, bool botKilled,
                    int killed) const override;
    void LocalPlayerScoredKill(Zerk_IngameMain& main) const override;
    void TimeRunOut(Zerk_IngameMain& main) const override;
    Transform* GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const override;
    bool CanSpawn(Zerk_IngameMain& main, const Net::Player& player) const override;
    bool CanJoinTeam(Zerk_IngameMain& main, const Net::Player& player, int team) const override;
    bool AreEnoughPlayersThere(Zerk_IngameMain& main) const override;
    bool CanStartVote(Zerk_IngameMain&) const override { return true; }
};

// One class per game-mode type name the content uses.
template <int N>
class TestGameModeAs : public TestGameMode {};

class TestWeapon : public Zerk_WeaponBase {};

// The player entity: reads its spawn data when it starts.
class TestPlayer : public Cloneable<TestPlayer, Zerk_PlayerBehaviourBase> {
public:
    std::optional<SpawnData> spawn;
    bool tookControl = false;

    void TakeControl() override;
    void Suicide() override;

protected:
    void start() override;
};

class TestLoadout : public Cloneable<TestLoadout, Zerk_LoadoutBase> {
public:
    Loadout GetCurrentLoadout() override;
    void Initialize() override {}
    void Open() override { isOpen = true; }
    void ForceClose() override { isOpen = false; }
};

class TestKillFeed : public Cloneable<TestKillFeed, Zerk_KillFeedBase> {
public:
    void Append(bool killerBot, int killer, bool victimBot, int victim, int cause) override;
    void Append(bool killerBot, int killer, bool victimBot, int victim,
                const std::string& cause) override;
};

class TestChat : public Cloneable<TestChat, Zerk_ChatBase> {
public:
    void DisplayChatMessage(const Net::Player& sender, const std::string& message,
                            int type) override;
    void PlayerLeft(const Net::Player&) override {}
    void PlayerJoined(const Net::Player&) override {}
    void BotLeft(const std::string& botName) override;
    void BotJoined(const std::string& botName) override;
    void MasterClientSwitched(const Net::Player&) override {}
};

class TestHud : public Cloneable<TestHud, Zerk_PlayerHUDBase> {
public:
    bool waiting = false;
    void SetVisibility(bool) override {}
    void SetWaitingStatus(bool isWaiting) override { waiting = isWaiting; }
    void DisplayHitmarker() override;
};

class TestPointsUI : public Cloneable<TestPointsUI, Zerk_PointsUIBase> {
public:
    void DisplayPoints(int points, PointType type) override;
};

// A bot manager with two bots (ids 0 and 1) that registers itself with the controller.
class TestBotManager : public Cloneable<TestBotManager, Zerk_BotManagerBase> {
public:
    Zerk_PlayerBehaviourBase* GetAliveBot(const Zerk_Bot&) override { return nullptr; }

protected:
    void onCreate() override;
};

// The end-of-match objects: they register with the controller when they start.
class TestVictoryScreen : public Cloneable<TestVictoryScreen, Zerk_VictoryScreen> {
protected:
    void onCreate() override;
};

class TestMapVoting : public Cloneable<TestMapVoting, Zerk_MapVotingBehaviour> {
public:
    void RecalculateVotes() override;

protected:
    void onCreate() override;
};

// A player vote: registers itself as the controller's running vote.
class TestVote : public Cloneable<TestVote, Zerk_VotingBase> {
protected:
    void onCreate() override;
};

void registerMatchTestTypes(TypeRegistry& registry);

} // namespace Zerk::Testing
