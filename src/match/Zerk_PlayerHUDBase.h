#pragma once

#include "platform/core/Component.h"

#include <glm/vec2.hpp>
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
    // Vitals: health (-1 hides the number), the hurt overlay, spawn protection.
    virtual void DisplayHealth(float hp) { (void)hp; }
    virtual void DisplayHurtState(float state) { (void)state; }
    virtual void UpdateSpawnProtection(bool isActive, float timeLeft) {
        (void)isActive;
        (void)timeLeft;
    }
    // Movement: 0 standing, 1 crouching; stamina or air 0..100; the camera under water.
    virtual void DisplayMovementState(int state) { (void)state; }
    virtual void DisplayStamina(float value) { (void)value; }
    virtual void DisplayUnderwater(bool underwater) { (void)underwater; }
    // Third-person crosshair, in canvas coordinates; zero centres it.
    virtual void MoveCrosshairTo(const glm::vec2& position) { (void)position; }
};

} // namespace Zerk
