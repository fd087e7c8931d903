#pragma once

#include "bots/Zerk_PlayerDefaultBotControl.h"
#include "gamemodes/Zerk_GMB_Domination.h"

namespace Zerk {

// A Domination bot's mind: the default bot's, what it is walking for and the flag it went for.
class Zerk_BotDominationControlRuntimeData : public Zerk_BotControlRuntimeData {
public:
    // 0 roaming, 1 heading for or holding a flag.
    int nextWaypointAction = 0;
    // The flag it last went for, in flag order; -1 before the first.
    int capturingFlag = -1;
};

// The flag a bot goes for: one of the flag's navigation points (none: no flag to take) and the
// flag's index.
struct FlagToCapture {
    SceneObject* captureWaypoint = nullptr;
    int flagID = 0;
};

// A bot of Domination: it fights as every bot does, and between fights walks to one navigation
// point of the nearest flag its team does not own and stands there until the flag changes hands
// or an enemy shows up; when its team owns every flag it roams. A flag without navigation points
// of its own is no target. Told that a flag changed hands, a bot whose flag it was looks for the
// next one at once, and one that is roaming with nobody to fight goes for a flag when the enemy
// took one. It fires at its target whenever it aims at it, behind cover too.
class Zerk_PlayerDominationBotControl : public Zerk_PlayerDefaultBotControl,
                                        public Zerk_DominationFlagListener {
public:
    void FlagCaptured(Zerk_PlayerBehaviour& pb, int flag, int team) const override;
    // The nearest flag, by its flag object, that the bot's team does not own.
    FlagToCapture GetNearestEnemyOwnedFlag(Zerk_PlayerBehaviour& pb) const;

protected:
    std::unique_ptr<Zerk_BotControlRuntimeData> makeRuntimeData() const override;
    bool firesOnlyAtWhatItSees() const override { return false; }
    void steer(Zerk_PlayerBehaviour& pb, Zerk_BotControlRuntimeData& d) const override;

private:
    void arrive(Zerk_PlayerBehaviour& pb, Zerk_BotDominationControlRuntimeData& d) const;
    // To the nearest flag to take, or roaming when there is none; true when it goes for a flag.
    bool goForAFlag(Zerk_PlayerBehaviour& pb, Zerk_BotDominationControlRuntimeData& d) const;
    void captureMove(Zerk_PlayerBehaviour& pb, Zerk_BotDominationControlRuntimeData& d,
                     const FlagToCapture& flag) const;
    void roamMove(Zerk_PlayerBehaviour& pb, Zerk_BotDominationControlRuntimeData& d) const;
    // Round its target; a bot that leaves its flag to fight goes for one again afterwards.
    void fightMove(Zerk_PlayerBehaviour& pb, Zerk_BotDominationControlRuntimeData& d) const;
};

} // namespace Zerk
