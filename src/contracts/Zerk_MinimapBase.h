#pragma once

#include "platform/core/Component.h"

namespace Zerk {

class Zerk_IngameMain;
class Zerk_PlayerBehaviourBase;

class Zerk_MinimapBase : public Component {
public:
    virtual void Setup(Zerk_IngameMain& main) = 0;
    virtual void LocalPlayerSwitchedTeams(Zerk_IngameMain& main) = 0;
    // Player entities: another one started, went, or is friendly this frame; the local one's
    // frames, its taking control and its end.
    virtual void PlayerSpawned(Zerk_PlayerBehaviourBase&) {}
    virtual void PlayerDied(Zerk_PlayerBehaviourBase&) {}
    virtual void PlayerFriendlyUpdate(Zerk_PlayerBehaviourBase&) {}
    // A player fired a shot (on every client that sees it); a silenced shot reveals nobody.
    virtual void PlayerShoots(Zerk_PlayerBehaviourBase&, bool silenced) { (void)silenced; }
    virtual void LocalPlayerUpdate(Zerk_PlayerBehaviourBase&) {}
    virtual void LocalPlayerSpawned(Zerk_PlayerBehaviourBase&) {}
    virtual void LocalPlayerDied(Zerk_PlayerBehaviourBase&) {}
};

} // namespace Zerk
