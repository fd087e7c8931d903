#pragma once

#include "platform/core/Component.h"

namespace Zerk {

// The player entity as the match layer uses it: it takes control right after the local player
// was instantiated, kills itself when the local player changes team, and tells who it is (spawn
// checks read its team).
class Zerk_PlayerBehaviourBase : public Component {
public:
    // Team 0 or 1 as its spawn data says; -1 before start-up.
    int myTeam = -1;
    bool isBot = false;
    int botId = 0;
    // True only on the local player's own client, once it has taken control.
    bool isController = false;

    virtual void TakeControl() = 0;
    virtual void Suicide() = 0;
    // The combatant id: botId for a bot, the owner's actor number for a human.
    virtual int id() const { return botId; }
};

} // namespace Zerk
