#pragma once

#include "platform/core/Component.h"

namespace Zerk {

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
