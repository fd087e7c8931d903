#pragma once

#include "contracts/Zerk_BotNavPoint.h"
#include "contracts/Zerk_PlayerSpawn.h"
#include "gamemodes/Zerk_GMB_TeamDeathmatch.h"
#include "platform/content/Color.h"
#include "platform/content/TemplateRef.h"
#include "platform/render/Renderers.h"

#include <vector>

namespace Zerk {

class Zerk_Domination_FlagRuntime;
class Zerk_PlayerBehaviour;

// What a bot control of this mode hears: the master tells every live bot when a flag changes
// hands (`flag` in flag order, `team` 0 or 1 the team that took it).
class Zerk_DominationFlagListener {
public:
    virtual void FlagCaptured(Zerk_PlayerBehaviour& bot, int flag, int team) const = 0;

protected:
    ~Zerk_DominationFlagListener() = default;
};

// One flag of the match, in flag order. Owners and states: 0 nobody, 1 team one, 2 team two;
// state 3 is both teams inside.
struct DominationFlagData {
    int currentOwner = 0;
    int currentState = 0;
    float captureProgress = 0;
    // Follows captureProgress on each client, for the HUD; not streamed.
    float smoothedCaptureProgress = 0;
    int playersCapturingFlag = 1;
    Ref<Zerk_Domination_FlagRuntime> flagObject;
    std::vector<Ref<Zerk_PlayerSpawn>> spawnForFlag;
    std::vector<Ref<Zerk_BotNavPoint>> navPointsForFlag;
};

// The team points and the flags: made by the setup on every client, run by the master client,
// streamed to the others.
class DominationRuntimeData : public RuntimeData {
public:
    int teamOnePoints = 0;
    int teamTwoPoints = 0;
    // Network time at which the next scoring tick is due.
    double lastTick = 0;
    std::vector<DominationFlagData> flags;
};

// Two teams and the map's flags: a team takes a flag by standing in it with no enemy there until
// its progress reaches 100; every tick each owned flag scores for its owner; the first team to
// pointLimit wins, and when time runs out the leading team (equal points: a draw). Spawns prefer
// the points of flags the team owns. Team balance and enemies are Team Deathmatch's.
class Zerk_GMB_Domination : public Zerk_GMB_TeamDeathmatch {
public:
    Zerk_GMB_Domination() {
        teamOneInitialSpawnLayer = 1;
        teamTwoInitialSpawnLayer = 2;
    }

    int pointLimit = 200;
    int pointsPerOwnedFlag = 1;
    float tickTime = 5;
    float flagCaptureSpeed = 5;
    float flagCaptureSpeedPlayerCountMultiplier = 2;
    TemplateRef flagTemplate;
    // The flag cloth's material for owner 0, 1 and 2.
    Material flagMaterialNeutral;
    Material flagMaterialTeamOne{{0, 0, 1, 1}};
    Material flagMaterialTeamTwo{{1, 0, 0, 1}};
    // The flags' colours on the HUD and the minimap.
    Color hudColorNeutral{1, 1, 1, 1};
    Color hudColorTeamOneCapturing{0, 1, 1, 1};
    Color hudColorTeamOneOwned{0, 0, 1, 1};
    Color hudColorTeamTwoCapturing{1, 0.54901963f, 0, 1};
    Color hudColorTeamTwoOwned{1, 0, 0, 1};
    Color hudColorFlagFightedFor{1, 0.92156863f, 0.015686275f, 1};
    // Spawn groups from this one on belong to the flags: group firstFlagSpawnIndex + i to flag i.
    int firstFlagSpawnIndex = 3;

    void GamemodeSetup(Zerk_IngameMain& main) const override;
    void GameModeBeginMiddle(Zerk_IngameMain& main) const override;
    void GameModeUpdate(Zerk_IngameMain& main) const override;
    void GameModeUpdateOthers(Zerk_IngameMain& main) const override;
    void PlayerDied(Zerk_IngameMain& main, bool botKiller, int killer, bool botKilled,
                    int killed) const override;
    Transform* GetSpawn(Zerk_IngameMain& main, const Net::Player& player) const override;
    Transform* GetBotSpawn(Zerk_IngameMain& main, const Zerk_Bot& bot) const override;
    const Net::FieldTable* StateFields() const override;
    void OnNetworkSerialize(Zerk_IngameMain& main, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;

    // After every change of who stands in `flag`; acts on the master client only.
    void FlagStateChanged(Zerk_IngameMain& main, const Zerk_Domination_FlagRuntime& flag) const;
    // The capture step of one frame of `dt` seconds (master client).
    void UpdateFlagProgression(Zerk_IngameMain& main, float dt) const;
    // Each owned flag scores for its owner.
    void OneTick(Zerk_IngameMain& main) const;

protected:
    void EndPlay(Zerk_IngameMain& main) const override;

private:
    void CheckForWinner(Zerk_IngameMain& main) const;
    void captured(Zerk_IngameMain& main, size_t flag, int team) const;
    // The flags' materials and the smoothed progress, on every client.
    void present(Zerk_IngameMain& main, float dt) const;
    template <class Who>
    Transform* flagFirstSpawn(Zerk_IngameMain& main, int team, int fallbackTeam,
                              const Who& who) const;
};

} // namespace Zerk
