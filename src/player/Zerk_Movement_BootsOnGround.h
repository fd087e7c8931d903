/*
 * Holds the tuning values of the movement module and the two kinds of state it keeps for a player.
 * The module's methods are const, so whatever changes during play lives in the player's
 * customMovementData and not in the module. That slot holds BootsOnGroundRuntimeData where the
 * player is simulated and BootsOnGroundSyncRuntimeData where it is followed; queries such as
 * IsRunning look for the first and fall back to the second.
 */
#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/content/ModuleAsset.h"
#include "platform/content/RuntimeData.h"
#include "platform/core/Ref.h"
#include "player/Zerk_PlayerModules.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Zerk {

class Zerk_SwimmingTrigger;

// The clips of one jump number.
struct NestedSound {
    std::vector<AudioClipRef> clips;
};

// The simulating copy's movement state.
class BootsOnGroundRuntimeData : public RuntimeData {
public:
    // These numbers are sent in the state stream, whose field accepts 0 to 3, so changing them or
    // adding a higher one affects that field as well.
    enum State { Standing = 0, Crouching = 1, Swimming = 3 };

    // The latest swimming stroke, in world space and already scaled by swimmingSpeed.
    glm::vec3 desiredMoveDirection{0};
    // The swimming velocity that strokes build up and gliding reduces; it also gives the direction
    // of the hop on leaving the water.
    glm::vec3 swimmingWorldMoveDirection{0};
    // Velocity in world space, in units per second. Only inside walk() does it briefly hold the
    // clamped input in the player's space, for sprint() to read.
    glm::vec3 moveDirection{0};
    // The velocity reached, relative to the body on foot and to the camera while swimming.
    glm::vec3 localMoveDirection{0};
    bool isGrounded = false;
    int state = Standing;
    bool isUnderwater = false;
    float airLeft = 100;
    float nextAirDamageAppliedAt = 0;
    Ref<Zerk_SwimmingTrigger> swimmingCurrent;
    // Starts far in the past so that the half-second limit does not swallow a splash right at time
    // zero.
    float lastSwimmingSoundPlayed = -1000;
    bool isJumping = false;
    // Jumps made since the last landing; it also selects the clips and animation of the next one.
    int jumpCount = 0;
    bool isSprinting = false;
    // Set on leaving the water and cleared on the ground; in between, air control is off.
    bool wasSwimming = false;
    // Filled in by ReportSlotOfInjectedWeapons; -1 until then.
    int swimmingWeaponSlot = -1;
    // Either empty or exactly two numbers, which are handed back to PluginSelectWeapon on leaving
    // the water.
    std::vector<int> swimmingPreviousWeaponSlot;
    std::string currentMaterial;
    float nextFootstep = 0;
    bool lastCrouch = false;
    bool lastJump = false;
    bool playSlowWalkAnimation = false;
    bool falling = false;
    float fallDistance = 0;
    // Meaningful only while falling is set; the first airborne frame overwrites it.
    float fallHighestPoint = 0;
    float staminaLeft = 100;
    // Points in time, not durations: stamina refills after this one, and sprinting after depletion
    // is possible after the next.
    float staminaRegenerationTime = 0;
    float staminaDepletedSprintingBlock = 0;

    bool isSwimming() const { return state == Swimming; }
};

// A remote copy's view of the owner's movement, from the state stream.
class BootsOnGroundSyncRuntimeData : public RuntimeData {
public:
    glm::vec3 velocity{0};
    bool isGrounded = true;
    int state = 0;
    bool isSprinting = false;
    // Not part of the stream: the water triggers on this client set it, and it only decides
    // whether a splash is due.
    bool isSwimming = false;
    float lastSwimmingSoundPlayed = -1000;
    std::string currentMaterial;
    float nextFootstep = 0;
    bool playSlowWalkAnimation = false;
};

// Walking on the ground: walk, sprint with stamina, crouch, jump (with extra jumps in the air),
// gravity, landing with fall damage and a camera shake, swimming with drowning, and the camera
// height by stance. It runs where the player is simulated; every other copy hears the jumps and
// the exhausted breath through remote calls and follows the state stream.
class Zerk_Movement_BootsOnGround : public Zerk_MovementBase {
public:
    float sprintSpeed = 6;
    float walkSpeed = 6;
    float crouchSpeed = 6;
    bool airControlEnabled = false;
    float gravityMultiplier = 1;

    float jumpSpeed = 8;
    // Counts the jump from the ground, so 2 allows one extra jump in the air.
    int jumpMaxCount = 1;
    std::vector<std::string> jumpAnimations;
    // One entry per jump number, starting with the jump from the ground; a number without an entry
    // is silent.
    std::vector<NestedSound> jumpSound;
    std::vector<NestedSound> jumpLandSound;

    float standHeight = 1.8f;
    float crouchHeight = 1.2f;
    float camPosSmoothSpeed = 6;
    glm::vec3 camPosStand{0, 1.65f, 0};
    glm::vec3 camPosCrouch{0, 1.05f, 0};

    // The fall distance that must be exceeded; damage is then the whole distance times the
    // multiplier.
    float fallDamageThreshold = 10;
    float fallDamageMultiplier = 5;
    // Multiplied by the walking speed, so at speed 6 the player is pressed down at 12 units per
    // second.
    float defaultYmove = -2;

    // Footstep intervals and volumes, authored for footsteps that nothing plays yet.
    float footstepsRunTime = 0.25f;
    float footstepsWalkTime = 0.4f;
    float footstepsCrouchTime = 0.7f;
    float footstepsRunVolume = 0.8f;
    float footstepsWalkVolume = 0.4f;
    float footstepsCrouchVolume = 0.1f;

    float fallDownAmount = 10;
    float fallDownMinOffset = -6;
    float fallDownMaxoffset = 6;
    float fallDownTime = 0.3f;
    float fallDownReturnSpeed = 1;

    bool staminaSystemEnabled = true;
    float staminaDecreaseRate = 5;
    float staminaIncreaseRate = 3;
    // Seconds without regeneration after a sprint that left stamina over; the next value applies
    // after an emptied bar.
    float staminaPauseRateNotEmpty = 2;
    float staminaPauseRateEmpty = 5;
    float staminaDepletedSprintBlockTime = 7;
    std::vector<AudioClipRef> staminaExhaustedSound;

    float swimmingSpeed = 4;
    float swimmingInputLerpSpeed = 1;
    float swimmingHeight = 0.6f;
    float swimmingLeaveAdjustment = 1;
    AssetRef<Zerk_WeaponBase> swimmingWeapon;
    bool swimmingEnableDrowning = false;
    float swimmingDrowningTime = 5;
    float swimmingDrowningRecoveryTime = 5;
    // Shortest and longest delay between two hits, in seconds; the next pair is the damage range
    // of one hit.
    glm::vec2 swimmingDrowningDamageTimes{1, 3};
    glm::vec2 swimmingDrowningDamage{10, 20};

    WeaponsFromPlugin WeaponsToInjectIntoWeaponManager(Zerk_PlayerBehaviourBase& pb) const override;
    void ReportSlotOfInjectedWeapons(Zerk_PlayerBehaviourBase& pb, int slot) const override;

    void CalculateMovementUpdate(Zerk_PlayerBehaviour& pb) const override;
    const Net::FieldTable* StateFields() const override;
    void OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                            const Net::MessageInfo& info) const override;
    void PlaySound(Zerk_PlayerBehaviour& pb, int soundID, int id2, int arrayID) const override;
    void PlayAnimation(Zerk_PlayerBehaviour& pb, int id, int id2) const override;
    void OnTriggerEnterRelay(Zerk_PlayerBehaviour& pb, Physics::Collider& col) const override;
    void OnTriggerExitRelay(Zerk_PlayerBehaviour& pb, Physics::Collider& col) const override;
    void OnCameraTriggerEnterRelay(Zerk_PlayerBehaviour& pb, Physics::Collider& col) const override;
    void OnCameraTriggerExitRelay(Zerk_PlayerBehaviour& pb, Physics::Collider& col) const override;

    bool CanFire(Zerk_PlayerBehaviour& pb) const override;
    bool IsRunning(Zerk_PlayerBehaviour& pb) const override;
    int GetCurrentWeaponMoveAnimation(Zerk_PlayerBehaviour& pb) const override;
    float GetCurrentWalkAnimationSpeed(Zerk_PlayerBehaviour& pb) const override;
    glm::vec3 GetMovementDirection(Zerk_PlayerBehaviour& pb) const override;
    glm::vec3 GetVelocity(Zerk_PlayerBehaviour& pb) const override;

private:
    void cameraInWater(Zerk_PlayerBehaviour& pb, Physics::Collider& col, bool under) const;
    void walk(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d, bool control) const;
    void sprint(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d) const;
    void airborne(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d, bool control) const;
    void grounded(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d, bool control) const;
    void land(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d) const;
    void jump(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d) const;
    void moveOnFoot(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d) const;
    void swim(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d, bool control) const;
    void drown(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d) const;
    void recoverAir(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d) const;
    void cameraHeight(Zerk_PlayerBehaviour& pb, const BootsOnGroundRuntimeData& d) const;
    void showHud(Zerk_PlayerBehaviour& pb, const BootsOnGroundRuntimeData& d) const;
    // Sends "MovementPlaySound" with a random clip of `clips`, when there is one.
    void sendSound(Zerk_PlayerBehaviour& pb, int soundID, int id2,
                   const std::vector<AudioClipRef>& clips) const;
    const std::vector<AudioClipRef>* nestedClips(const std::vector<NestedSound>& sounds,
                                                 int jump) const;
    // centreY is the height of the shape's centre above the object's origin; half the height puts
    // its bottom at the origin.
    void setShape(Zerk_PlayerBehaviour& pb, float height, float centreY) const;
};

} // namespace Zerk
