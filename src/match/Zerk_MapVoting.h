#pragma once

#include "contracts/Loadout.h"
#include "contracts/Zerk_GameSettings.h"
#include "platform/core/Component.h"

#include <optional>
#include <vector>

namespace Zerk {

class Random;
class Zerk_GameInformation;

// One candidate for map voting: a random game mode and map, drawn again (up to ten draws each)
// while they repeat what `used` already holds, so candidates differ where the data allows and
// repeat where it does not. Nothing when the drawn game mode has no maps for `mode` (a content
// error) or the database has no game mode.
std::optional<MapGameModeCombo> GetMapGameModeCombo(const Zerk_GameInformation& game,
                                                    const std::vector<MapGameModeCombo>& used,
                                                    ZerkNetworkingMode mode, Random& random);

class Zerk_MapVotingBehaviour;

// The map-voting UI: how many candidates the controller offers, and how they are shown.
class Zerk_MapVotingUIBase : public Component {
public:
    int amountOfAvailableVotes = 4;

    // One entry per candidate, in slot order; a candidate the database does not hold shows "?".
    virtual void SetupVotes(const std::vector<MapGameModeCombo>& combos) = 0;
    virtual void RedrawVotes(const Zerk_MapVotingBehaviour& behaviour) = 0;
    virtual void Hide() = 0;
};

} // namespace Zerk

// The networked map-voting object and the victory screen live in their own headers; every user
// of this one sees them too.
#include "match/Zerk_MapVotingBehaviour.h"
#include "match/Zerk_VictoryScreen.h"
