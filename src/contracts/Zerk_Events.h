#pragma once

#include "contracts/Zerk_Player.h"
#include "platform/core/Event.h"

namespace Zerk {

class Runtime;
class Zerk_PlayerBehaviourBase;

using PlayerSpawnedEvent = Event<Zerk_PlayerBehaviourBase&>;
using PlayerDiedEvent = Event<Zerk_PlayerBehaviourBase&>;
using PlayerWonEvent = Event<const Zerk_Player&>;
using TeamWonEvent = Event<int>;
using TeamWonWithScoreEvent = Event<int, int, int>;
using TeamSwitchedEvent = Event<int>;

// Events any code of a client may subscribe to; the game itself only invokes them. One record per
// runtime, kept across scene changes.
struct Zerk_Events {
    PlayerSpawnedEvent onPlayerSpawned;
    PlayerDiedEvent onPlayerDied;
    PlayerWonEvent onEndGamePlayerWin;
    TeamWonEvent onEndGameTeamWin;
    TeamWonWithScoreEvent onEndGameTeamWinWithScore;
    TeamSwitchedEvent onTeamSwitched;

    static Zerk_Events& of(Runtime& runtime);
};

} // namespace Zerk
