#pragma once

#include "match/Loadout.h"
#include "match/Zerk_GameSettings.h"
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

// The map-voting UI: how many candidates the controller offers.
class Zerk_MapVotingUIBase : public Component {
public:
    int amountOfAvailableVotes = 4;
};

// The networked map-voting object; it registers itself as the controller's currentMapVoting.
class Zerk_MapVotingBehaviour : public Component {
public:
    // Master client: counts every player's "vote" again.
    virtual void RecalculateVotes() = 0;
};

// The networked victory screen; it registers itself as the controller's currentVictoryScreen.
class Zerk_VictoryScreen : public Component {};

} // namespace Zerk
