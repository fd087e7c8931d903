#pragma once

#include "contracts/Zerk_PlayerBotControlBase.h"
#include "platform/content/RuntimeData.h"
#include "platform/core/Ref.h"
#include "player/Spotting.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Zerk {

class NavAgent;
class SceneObject;
class Zerk_PlayerBehaviour;

// One bot's mind: where it walks, whom it has seen and fights, how it aims and when it last fired.
// Times are game seconds.
class Zerk_BotControlRuntimeData : public RuntimeData {
public:
    Ref<NavAgent> nma;
    glm::vec3 lookTarget{0, 100, 0};
    glm::vec3 smoothedLookTarget{0};
    glm::vec3 walkInput{0};
    bool isEngaging = false;
    std::vector<Ref<Zerk_PlayerBehaviour>> enemyPlayersAwareOff;
    Ref<Zerk_PlayerBehaviour> playerToEngage;
    // How far off it aims, at most, in metres: fixed for the bot's life.
    float aimSkill = 1;
    float lastRoutine = 0;
    bool reachedDestination = false;
    float lastForceNewWaypoint = 0;
    float lastRandomAimSet = 0;
    glm::vec3 randomAimAdd{0};
    float lastShot = 0;
    float lastEngagePlayerSet = 0;
    float lastEngagePosSet = 0;
    float burstTime = 0;
    glm::vec3 directAimVector{0};
    float lastReloadTry = 0;
};

// Drives a bot, on the client that simulates it, only through its input record, as a player's
// input module does: it walks the nav mesh from one navigation point to another, spots enemies in
// a box in front of its camera, fights the nearest one it sees with a small aim error, and
// presses fire, aim, reload and the weapon-slot buttons by weapon type and distance. A human
// player under autopilot is driven the same way; its view turns through the look deltas.
class Zerk_PlayerDefaultBotControl : public Zerk_PlayerBotControlBase, public SpottingSettings {
public:
    // How fast the view follows the aim point (interpolation factor per second).
    float lookingInputSmooth = 5;
    // Fires only while the target is within this many degrees of the view.
    float shootingAngleDifference = 5;
    // Weapon-slot buttons the bot has.
    int useLength = 2;

    void InitializeControls(Zerk_PlayerBehaviour& pb) const override;
    void WriteToPlayerInput(Zerk_PlayerBehaviour& pb) const override;
    const Net::FieldTable* StateFields() const override;
    void OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;

protected:
    // The bot's mind as this control keeps it (a variant may keep more).
    virtual std::unique_ptr<Zerk_BotControlRuntimeData> makeRuntimeData() const;
    // Whether it holds fire at a target it aims at but cannot see (behind cover).
    virtual bool firesOnlyAtWhatItSees() const { return true; }
    // The walking half of a decision tick, after the aim and the buttons: whether it has
    // arrived, whether it sprints and where it goes next.
    virtual void steer(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
    // The destination rule: round its target, or to a random roaming point without one.
    void setDestinationByRule(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
    // To a random roaming point, whether or not it has a target.
    void roam(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
    // The spotting scan: enemies in sight join the ones it knows of.
    void checkEnemies(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;

private:
    void decide(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
    void updateAim(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
    void UpdatePlayerToEngage(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
    void decideFire(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
    void fireAtTarget(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
    void turn(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
    void walk(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const;
};

} // namespace Zerk
