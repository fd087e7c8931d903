#pragma once

#include "bots/Zerk_PlayerDefaultBotControl.h"
#include "gamemodes/Zerk_GMB_Domination.h"

namespace Zerk {

// A Domination bot's mind: the default bot's, and the flag it is taking (-1: none; it roams or
// goes to defend one of its team's).
class Zerk_BotDominationControlRuntimeData : public Zerk_BotControlRuntimeData {
public:
    int capturingFlag = -1;
};

// A bot of Domination: it fights as every bot does, and between fights walks to the nearest flag
// its team does not own and stays on it until it changes hands; when its team owns them all it
// goes to defend one of them. A flag without navigation points of its own is no target. Told that
// a flag changed hands, a bot whose flag it was looks for the next one at once, and a bot with no
// flag to take and nobody to fight goes for the flag the enemy took. It fires at its target
// whenever it aims at it, behind cover too: pressure on a flag counts more than ammunition.
class Zerk_PlayerDominationBotControl : public Zerk_PlayerDefaultBotControl,
                                        public Zerk_DominationFlagListener {
public:
    void FlagCaptured(Zerk_PlayerBehaviour& pb, int flag, int team) const override;

protected:
    std::vector<SceneObject*> destinationPoints(Zerk_PlayerBehaviour& pb) const override;
    std::unique_ptr<Zerk_BotControlRuntimeData> makeRuntimeData() const override;
    bool firesOnlyAtWhatItSees() const override { return false; }
};

} // namespace Zerk
