#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace Zerk {

class Zerk_PlayerBehaviourBase;

// The local player's HUD, as the match controller drives it.
class Zerk_PlayerHUDBase : public Component {
public:
    virtual void SetVisibility(bool visible) = 0;
    virtual void SetWaitingStatus(bool isWaiting) = 0;
    virtual void DisplayHitmarker() = 0;
    // The local player's entity: it started, each of its frames, and it went.
    virtual void PlayerStart(Zerk_PlayerBehaviourBase&) {}
    virtual void PlayerUpdate(Zerk_PlayerBehaviourBase&) {}
    virtual void PlayerEnd(Zerk_PlayerBehaviourBase&) {}
    // The local player was hit from `shotPos`, or blinded for `time` seconds.
    virtual void DisplayShot(const glm::vec3& shotPos) { (void)shotPos; }
    virtual void DisplayBlind(float time) { (void)time; }
};

} // namespace Zerk
