#pragma once

#include "platform/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace Zerk {

class Zerk_PlayerBehaviourBase;

// How a screen marker over another player shows: not at all, a friend's name close by, a friend's
// arrow far away, or an enemy's name.
enum class PlayerNameState { none = 0, friendlyClose = 1, friendlyFar = 2, enemy = 3 };

// The local player's HUD, as the match controller and the local player's modules drive it.
class Zerk_PlayerHUDBase : public Component {
public:
    virtual void SetVisibility(bool visible) = 0;
    virtual void SetWaitingStatus(bool isWaiting) = 0;
    virtual void DisplayHitmarker() = 0;
    // A hit on a player whom spawn protection kept from harm.
    virtual void DisplayHitmarkerSpawnProtected() {}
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
    // Seconds left before leaving the map kills; below 0 hides the warning.
    virtual void DisplayLeavingBattlefield(float timeLeft) { (void)timeLeft; }
    // Third-person crosshair, in canvas coordinates; zero centres it.
    virtual void MoveCrosshairTo(const glm::vec2& position) { (void)position; }
    // The weapon in hand: rounds in the magazine and in reserve (below 0 shows nothing for that
    // number), or no ammunition display at all when `show` is false.
    virtual void DisplayAmmo(int bulletsLeft, int bulletsLeftToReload, bool show) {
        (void)bulletsLeft;
        (void)bulletsLeftToReload;
        (void)show;
    }
    // The full-screen scope of a fully aimed sniper rifle.
    virtual void DisplaySniperScope(bool display) { (void)display; }
    // Screen markers over other players (name tags): take one, place it each frame, give it back.
    // -1 when the HUD has none to give.
    virtual int GetUnusedPlayerMarker() { return -1; }
    virtual void ReleasePlayerMarker(int id) { (void)id; }
    virtual void UpdatePlayerMarker(int id, PlayerNameState state, const glm::vec3& worldPos,
                                    const std::string& playerName) {
        (void)id;
        (void)state;
        (void)worldPos;
        (void)playerName;
    }
};

} // namespace Zerk
