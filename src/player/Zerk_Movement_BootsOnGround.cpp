/*
 * Moves one player per frame and mirrors the result to the other clients. CalculateMovementUpdate
 * takes the live data, then either walks, handles ground or air and moves on foot, or swims;
 * camera height, stamina and HUD follow from that same data. The water relays choose the branch by
 * changing its state. Jump, landing and breath sounds go out as remote calls carrying indices,
 * which PlaySound looks up in the local lists. OnNetworkSerialize writes the live data on the
 * simulating side and fills the synced view elsewhere. Both kinds share pb.customMovementData, so
 * at most one exists at a time.
 */
#include "player/Zerk_Movement_BootsOnGround.h"

#include "contracts/StateSections.h"
#include "contracts/Zerk_GameSettings.h"
#include "contracts/Zerk_PlayerHUDBase.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_ModuleRoutineHelper.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerControl.h"
#include "player/Zerk_PlayerBehaviour.h"
#include "player/Zerk_SwimmingTrigger.h"
#include "player/Zerk_ThirdPersonPlayerModel.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace Zerk {

namespace {

float now(const Zerk_PlayerBehaviour& pb) {
    return static_cast<float>(pb.time().now());
}

float frameTime(const Zerk_PlayerBehaviour& pb) {
    return static_cast<float>(pb.time().delta());
}

// Shortens a vector that is too long and leaves a shorter one as it is, so a half-pushed stick
// still gives half speed. Full diagonal input (1, 0, 1) has length 1.41 and becomes about (0.71,
// 0, 0.71), which stops diagonal walking from being faster.
glm::vec3 clampLength(const glm::vec3& v, float max) {
    const float length = glm::length(v);
    return length > max && length > 0 ? v * (max / length) : v;
}

// Thresholds compared with this are squares: 0.005 means a length of about 0.07, and 0.5 a length
// of about 0.71.
float sqrLength(const glm::vec3& v) {
    return glm::dot(v, v);
}

// The live state, created on the first frame this client simulates the player. A remote copy's
// view that was there before (a bot whose client became master client) gives way to it.
BootsOnGroundRuntimeData& liveData(Zerk_PlayerBehaviour& pb, bool& created) {
    created = false;
    auto* d = runtimeDataAs<BootsOnGroundRuntimeData>(pb.customMovementData.get());
    if (!d) {
        // The assignment destroys whatever the slot held, so a pointer taken earlier from live()
        // or synced() must not be used after this call.
        pb.customMovementData = std::make_unique<BootsOnGroundRuntimeData>();
        d = static_cast<BootsOnGroundRuntimeData*>(pb.customMovementData.get());
        created = true;
    }
    return *d;
}

// Only the client that simulates the player holds live data; the others hold the synced view.
BootsOnGroundRuntimeData* live(const Zerk_PlayerBehaviour& pb) {
    return runtimeDataAs<BootsOnGroundRuntimeData>(pb.customMovementData.get());
}

BootsOnGroundSyncRuntimeData* synced(const Zerk_PlayerBehaviour& pb) {
    return runtimeDataAs<BootsOnGroundSyncRuntimeData>(pb.customMovementData.get());
}

// Null for bots and for a player without a main object, so callers have to test the result.
Zerk_PlayerHUDBase* hudOf(const Zerk_PlayerBehaviour& pb) {
    return pb.isBot || !pb.main ? nullptr : pb.main->hud.get();
}

void playerMoved(Zerk_PlayerBehaviour& pb) {
    if (pb.spawnProtection)
        pb.spawnProtection->PlayerMoved(pb);
}

Zerk_SwimmingTrigger* waterOf(Physics::Collider& col) {
    return col.object().getComponent<Zerk_SwimmingTrigger>();
}

glm::vec3 cameraPosition(const Zerk_PlayerBehaviour& pb) {
    return pb.playerCameraTransform ? pb.playerCameraTransform->transform().position()
                                    : pb.object().transform().position();
}

// Plays the splash at most once per half second, so bobbing at the surface does not repeat it. The
// caller passes the timestamp of its own data, live or synced, and it is updated here.
void playEnterSound(Zerk_PlayerBehaviour& pb, const Zerk_SwimmingTrigger& water,
                    float& lastPlayed) {
    if (water.playerEnterSound.empty() || lastPlayed >= now(pb) - 0.5f)
        return;
    if (Audio* audio = pb.runtime().service<Audio>())
        audio->playClipAtPoint(water.playerEnterSound, cameraPosition(pb));
    lastPlayed = now(pb);
}

} // namespace

// ---- the frame

void Zerk_Movement_BootsOnGround::CalculateMovementUpdate(Zerk_PlayerBehaviour& pb) const {
    if (!pb.cc)
        return;
    bool created = false;
    BootsOnGroundRuntimeData& d = liveData(pb, created);
    if (created)
        if (Zerk_PlayerHUDBase* hud = hudOf(pb))
            hud->DisplayMovementState(0);
    const float dt = frameTime(pb);
    const bool control = controlAllowed(pb);

    // Eases the camera back to the identity rotation (w = 1 comes first) after the kick that
    // land() gives it. At a speed of 1 and a frame of 0.02 s it covers about 2% of the remaining
    // turn.
    if (pb.playerCameraFallDownTransform) {
        Transform& fall = pb.playerCameraFallDownTransform->transform();
        fall.setLocalRotation(
            slerp(fall.localRotation(), glm::quat(1, 0, 0, 0), dt * fallDownReturnSpeed));
    }

    if (!d.isSwimming()) {
        // Read before this frame's move, so the ground and air steps below both act on where the
        // previous move left the player.
        const bool onGround = pb.cc->isGrounded();
        // Without air control the horizontal part of moveDirection is simply kept during a jump.
        // After leaving water it is kept as well, until the ground is touched, so steering does
        // not cancel the push out of the water.
        if (onGround || (airControlEnabled && !d.wasSwimming))
            walk(pb, d, control);
        recoverAir(pb, d);
        // This has to follow walk(), which sets the vertical speed on the ground: a jump started
        // here overwrites that value, and in the opposite order walk() would erase the jump.
        if (onGround)
            grounded(pb, d, control);
        else
            airborne(pb, d, control);
        moveOnFoot(pb, d);
    } else {
        swim(pb, d, control);
    }

    cameraHeight(pb, d);
    // Refills only after the pause that sprint() sets has run out. It runs while swimming too, and
    // the last step may end slightly above 100.
    if (staminaSystemEnabled && now(pb) > d.staminaRegenerationTime && d.staminaLeft < 100)
        d.staminaLeft += dt * staminaIncreaseRate;
    showHud(pb, d);
}

void Zerk_Movement_BootsOnGround::walk(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d,
                                       bool control) const {
    const bool onGround = pb.cc->isGrounded();
    // Saved because d.moveDirection is overwritten below, while in the air the accumulated fall or
    // jump speed must survive.
    const float lastVertical = d.moveDirection.y;
    glm::vec3 move(0, defaultYmove, 0);
    if (!control) {
        d.isSprinting = false;
    } else {
        move = glm::vec3(pb.input.hor, 0, pb.input.ver);
        // Tested on the raw input and only on the ground; about 0.07 of stick travel is enough to
        // tell the spawn protection that the player moved.
        if (d.isGrounded && sqrLength(move) > 0.005f)
            playerMoved(pb);
        move = clampLength(move, 1);
        move.y = onGround ? defaultYmove : 0;
        // sprint() reads the forward input from here, so it has to be stored in the player's own
        // space, before the rotation and the speed are applied.
        d.moveDirection = move;
        sprint(pb, d);
    }
    move = pb.object().transform().transformDirection(move);
    const float speed = d.state == BootsOnGroundRuntimeData::Crouching ? crouchSpeed
                        : d.isSprinting                                ? sprintSpeed
                                                                       : walkSpeed;
    // Scales the downward part too: a defaultYmove of -2 at speed 6 gives -12, a steady push
    // towards the ground while walking.
    move *= speed;
    if (!onGround) {
        move.y = lastVertical;
    } else {
        // Aiming and weapon slowdowns apply only on the ground; in the air the input is scaled by
        // the stance speed alone.
        const float look = pb.looking ? pb.looking->GetSpeedMultiplier(pb) : 1;
        const float weapon = pb.weaponManager ? pb.weaponManager->CurrentMovementMultiplier(pb) : 1;
        move *= look * weapon;
        d.playSlowWalkAnimation = pb.weaponManager && pb.weaponManager->IsAiming(pb);
    }
    d.moveDirection = move;
}

// Decides sprinting from the forward input in d.moveDirection, and spends stamina on it.
void Zerk_Movement_BootsOnGround::sprint(Zerk_PlayerBehaviour& pb,
                                         BootsOnGroundRuntimeData& d) const {
    const float t = now(pb);
    // A depleted player must wait out the block and also be back at zero or above, since the last
    // drain can leave staminaLeft slightly negative.
    const bool rested =
        !staminaSystemEnabled || (d.staminaLeft >= 0 && t > d.staminaDepletedSprintingBlock);
    // Sprinting needs mostly forward input (above 0.3), a standing stance and a weapon that
    // permits running. It is decided anew on each call, so releasing the button ends it at once.
    d.isSprinting = pb.input.sprint && d.moveDirection.z > 0.3f &&
                    (!pb.weaponManager || pb.weaponManager->CanRun(pb)) &&
                    d.state == BootsOnGroundRuntimeData::Standing && rested;
    if (!d.isSprinting || !staminaSystemEnabled)
        return;
    d.staminaLeft -= frameTime(pb) * staminaDecreaseRate;
    if (d.staminaLeft <= 0) {
        // With the defaults, a full bar drains in 20 s at 5 per second. Regeneration starts 5 s
        // after it is empty and sprinting unlocks after 7 s, so about 2 s at 3 per second, or 6
        // points, are back by then.
        d.staminaRegenerationTime = t + staminaPauseRateEmpty;
        d.staminaDepletedSprintingBlock = t + staminaDepletedSprintBlockTime;
        sendSound(pb, 0, 0, staminaExhaustedSound);
    } else {
        // Pushed ahead on each sprinting frame, so the shorter pause counts from the last one.
        d.staminaRegenerationTime = t + staminaPauseRateNotEmpty;
    }
}

// Refills an empty supply in swimmingDrowningRecoveryTime seconds: 5 gives 20 points per second. A
// time of zero or less skips the refill and so avoids the division.
void Zerk_Movement_BootsOnGround::recoverAir(Zerk_PlayerBehaviour& pb,
                                             BootsOnGroundRuntimeData& d) const {
    if (swimmingEnableDrowning && d.airLeft < 100 && swimmingDrowningRecoveryTime > 0)
        d.airLeft += 100 / swimmingDrowningRecoveryTime * frameTime(pb);
}

void Zerk_Movement_BootsOnGround::airborne(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d,
                                           bool control) const {
    const float height = pb.object().transform().position().y;
    // The first airborne frame starts the measurement from the current height; later frames only
    // raise the peak, so a jump off a ledge is measured from its top.
    if (!d.falling) {
        d.falling = true;
        d.fallHighestPoint = height;
    }
    d.fallHighestPoint = std::max(d.fallHighestPoint, height);
    // Extra jumps need an earlier jump, so walking off an edge grants none. With jumpMaxCount 2,
    // jumpCount is 1 after the first jump and one more is allowed; with 1, none is.
    if (d.isJumping && d.jumpCount < jumpMaxCount && control && pb.input.jump != d.lastJump) {
        d.lastJump = pb.input.jump;
        if (pb.input.jump && d.state == BootsOnGroundRuntimeData::Standing)
            jump(pb, d);
    }
}

void Zerk_Movement_BootsOnGround::grounded(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d,
                                           bool control) const {
    // Settles the fall before the input is read, so a jump pressed on the landing frame starts a
    // new fall measurement.
    if (d.falling)
        land(pb, d);
    if (control) {
        const bool crouch = pb.input.crouch;
        if (!Zerk_GameSettings::of(pb.runtime()).isCrouchToggle)
            d.state =
                crouch ? BootsOnGroundRuntimeData::Crouching : BootsOnGroundRuntimeData::Standing;
        else if (crouch && !d.lastCrouch)
            d.state = d.state == BootsOnGroundRuntimeData::Crouching
                          ? BootsOnGroundRuntimeData::Standing
                          : BootsOnGroundRuntimeData::Crouching;
        d.lastCrouch = crouch;
    }
    // jumpCount still holds the number of jumps made, so the landing clip belongs to the last one:
    // after a double jump it is 2 and list 1 is used. It must be reset before the jump below,
    // which numbers itself from it.
    if (d.jumpCount > 0) {
        if (const auto* clips = nestedClips(jumpLandSound, d.jumpCount - 1))
            sendSound(pb, 2, d.jumpCount - 1, *clips);
        d.isJumping = false;
        d.jumpCount = 0;
    }
    // Acts on a change of the button, so holding it does not make the player bounce. A press while
    // crouching only stands up; it takes another press to jump.
    if (control && pb.input.jump != d.lastJump) {
        d.lastJump = pb.input.jump;
        if (pb.input.jump) {
            if (d.state == BootsOnGroundRuntimeData::Crouching) {
                d.state = BootsOnGroundRuntimeData::Standing;
            } else {
                jump(pb, d);
                playerMoved(pb);
            }
        }
    }
}

// Measures the fall from its peak and turns it into damage, a camera kick and a weapon effect.
// With the defaults a 12 unit fall exceeds the threshold of 10 and deals 12 * 5 = 60, not just the
// excess; a fall of exactly 10 does not hurt.
void Zerk_Movement_BootsOnGround::land(Zerk_PlayerBehaviour& pb,
                                       BootsOnGroundRuntimeData& d) const {
    d.fallDistance = d.fallHighestPoint - pb.object().transform().position().y;
    d.falling = false;
    const bool hurt = d.fallDistance > fallDamageThreshold;
    // Drops of up to 0.1, such as small steps, end the fall without any effect.
    if (!hurt && d.fallDistance <= 0.1f)
        return;
    if (hurt)
        pb.ApplyFallDamage(d.fallDistance * fallDamageMultiplier);
    const float scale = hurt ? 1.0f : 0.5f;
    // A harmless landing gets a third of the pitch and half of the random sideways turn.
    const glm::vec3 kick(hurt ? fallDownAmount : fallDownAmount / 3,
                         pb.random().range(fallDownMinOffset, fallDownMaxoffset) * scale, 0);
    if (pb.playerCameraFallDownTransform && pb.object().scene())
        Zerk_ModuleRoutineHelper::of(*pb.object().scene())
            .Kick(pb.playerCameraFallDownTransform->transform(), kick, fallDownTime);
    if (pb.weaponManager)
        pb.weaponManager->FallDownEffect(pb, hurt);
}

// A jump from the ground or in the air, numbered by d.jumpCount.
void Zerk_Movement_BootsOnGround::jump(Zerk_PlayerBehaviour& pb,
                                       BootsOnGroundRuntimeData& d) const {
    // Replaces the vertical speed instead of adding to it, so an air jump rises equally well
    // during a fall.
    d.moveDirection.y = jumpSpeed;
    d.isJumping = true;
    // The jump number is sent before it is incremented: the first jump is 0, which matches the
    // zero-based lists of animations and sounds.
    if (pb.view())
        pb.view()->rpc("MovementPlayAnimation", Net::RpcTarget::All,
                       {int32_t{0}, int32_t{d.jumpCount}});
    if (const auto* clips = nestedClips(jumpSound, d.jumpCount))
        sendSound(pb, 1, d.jumpCount, *clips);
    d.jumpCount += 1;
}

void Zerk_Movement_BootsOnGround::moveOnFoot(Zerk_PlayerBehaviour& pb,
                                             BootsOnGroundRuntimeData& d) const {
    // Half the height as centre keeps the bottom of the shape at the object's origin, so changing
    // stance does not lift or sink the feet: 1.8 gives 0.9 and 1.2 gives 0.6.
    if (d.state == BootsOnGroundRuntimeData::Crouching)
        setShape(pb, crouchHeight, crouchHeight / 2);
    else
        setShape(pb, standHeight, standHeight / 2);
    const float dt = frameTime(pb);
    // moveDirection is a speed, so gravity is multiplied by the frame time here and the sum once
    // more in the move. In the air the speed builds up from frame to frame; on the ground walk()
    // resets it.
    if (Scene* scene = pb.object().scene())
        d.moveDirection += Physics::World::of(*scene).gravity() * dt * gravityMultiplier;
    const Physics::CollisionFlags flags = pb.cc->move(d.moveDirection * dt);
    // Taken from the velocity actually reached, so walking against a wall does not count as
    // moving.
    d.localMoveDirection = pb.object().transform().inverseTransformDirection(pb.cc->velocity());
    d.isGrounded = pb.cc->isGrounded();
    if (d.isGrounded)
        d.wasSwimming = false;
    // Hitting a ceiling turns the upward speed downward; otherwise the player would hang there
    // until gravity had used it up.
    if (flags.above() && d.moveDirection.y > 0)
        d.moveDirection.y = -d.moveDirection.y;
}

void Zerk_Movement_BootsOnGround::swim(Zerk_PlayerBehaviour& pb, BootsOnGroundRuntimeData& d,
                                       bool control) const {
    // Clearing falling here means a fall into water causes no damage, and a drop after leaving it
    // is measured afresh.
    d.isGrounded = d.isJumping = d.isSprinting = d.falling = false;
    setShape(pb, swimmingHeight, swimmingHeight / 1.3f);
    const float dt = frameTime(pb);
    if (control && sqrLength(d.desiredMoveDirection) > 0.005f)
        playerMoved(pb);
    // Strokes follow the camera rather than the body, so looking down while swimming forward
    // dives.
    const Transform& camera =
        pb.playerCameraTransform ? pb.playerCameraTransform->transform() : pb.object().transform();
    // Adds a push to the current swim speed instead of setting it. With speed 4 and lerp speed 1,
    // full forward input from rest gains 4 units per second each second and so reaches the limit
    // after about 1 s. Forward and sideways input each make a stroke, and the clamp holds after
    // both.
    auto stroke = [&](const glm::vec3& local) {
        d.desiredMoveDirection = camera.transformDirection(local);
        d.swimmingWorldMoveDirection = clampLength(
            d.swimmingWorldMoveDirection + d.desiredMoveDirection * dt * swimmingInputLerpSpeed,
            swimmingSpeed);
    };
    const bool forward = control && std::abs(pb.input.ver) > 0.05f;
    const bool side = control && std::abs(pb.input.hor) > 0.05f;
    if (forward)
        stroke(glm::vec3(0, 0, pb.input.ver * swimmingSpeed));
    if (side)
        stroke(glm::vec3(pb.input.hor * swimmingSpeed, 0, 0));
    // Without input the player glides to a stop. No gravity is applied in this branch, so there is
    // no sinking either.
    if (!forward && !side)
        d.swimmingWorldMoveDirection =
            lerp(d.swimmingWorldMoveDirection, glm::vec3(0), dt * swimmingInputLerpSpeed);
    pb.cc->move(d.swimmingWorldMoveDirection * dt);
    d.moveDirection = pb.cc->velocity();
    d.localMoveDirection = camera.inverseTransformDirection(d.moveDirection);
    if (swimmingEnableDrowning)
        drown(pb, d);
}

void Zerk_Movement_BootsOnGround::drown(Zerk_PlayerBehaviour& pb,
                                        BootsOnGroundRuntimeData& d) const {
    // The player can swim with the camera above the surface; then the air refills at the same rate
    // as on land.
    if (!d.isUnderwater) {
        recoverAir(pb, d);
        return;
    }
    // A full supply lasts swimmingDrowningTime seconds: 5 takes 20 points per second. A time of
    // zero leaves the air untouched.
    if (d.airLeft > 0 && swimmingDrowningTime > 0)
        d.airLeft -= 100 / swimmingDrowningTime * frameTime(pb);
    // Damage waits for both an empty supply and its timer. Each hit sets the next random delay, by
    // default 1 to 3 s, so the hits of 10 to 20 come in pulses rather than on each frame.
    if (d.airLeft > 0 || now(pb) <= d.nextAirDamageAppliedAt)
        return;
    const glm::vec3 at = pb.object().transform().position();
    const float damage = pb.random().range(swimmingDrowningDamage.x, swimmingDrowningDamage.y);
    pb.LocalDamage(damage, "Water", at, glm::vec3(0), 0, at, 0, pb.isBot, pb.id());
    d.nextAirDamageAppliedAt =
        now(pb) + pb.random().range(swimmingDrowningDamageTimes.x, swimmingDrowningDamageTimes.y);
}

void Zerk_Movement_BootsOnGround::cameraHeight(Zerk_PlayerBehaviour& pb,
                                               const BootsOnGroundRuntimeData& d) const {
    if (d.isSwimming() || !pb.mouseLookObject)
        return;
    Transform& look = pb.mouseLookObject->transform();
    const glm::vec3 offset = pb.looking ? pb.looking->GetCameraOffset(pb) : glm::vec3(0);
    const glm::vec3 target =
        (d.state == BootsOnGroundRuntimeData::Crouching ? camPosCrouch : camPosStand) + offset;
    // Covers a share of the remaining distance: at 6 and a frame of 0.02 s that is 12%, so
    // crouching from 1.65 to 1.05 lowers the camera by 0.072 in the first frame and by less in
    // each later one.
    look.setLocalPosition(lerp(look.localPosition(), target, frameTime(pb) * camPosSmoothSpeed));
}

void Zerk_Movement_BootsOnGround::showHud(Zerk_PlayerBehaviour& pb,
                                          const BootsOnGroundRuntimeData& d) const {
    Zerk_PlayerHUDBase* hud = hudOf(pb);
    if (!hud)
        return;
    if (staminaSystemEnabled) {
        // Air and stamina share one bar. In the water missing air takes priority; on land it shows
        // only while stamina is nearly full and the player is not sprinting. With air at 60,
        // stamina at 80 is shown, but at 99.5 the bar shows the 60.
        const bool showAir = (d.isSwimming() && swimmingEnableDrowning && d.airLeft < 100) ||
                             (d.airLeft < 100 && !d.isSprinting && d.staminaLeft >= 99);
        hud->DisplayStamina(showAir ? d.airLeft : d.staminaLeft);
    } else if (swimmingEnableDrowning) {
        hud->DisplayStamina(d.airLeft);
    }
    // Swimming matches neither case, so the HUD keeps the stance it showed last.
    if (d.state == BootsOnGroundRuntimeData::Crouching)
        hud->DisplayMovementState(1);
    else if (d.state == BootsOnGroundRuntimeData::Standing)
        hud->DisplayMovementState(0);
}

void Zerk_Movement_BootsOnGround::setShape(Zerk_PlayerBehaviour& pb, float height,
                                           float centreY) const {
    if (pb.cc->height() != height)
        pb.cc->setHeight(height);
    pb.cc->setCenter(glm::vec3(0, centreY, 0));
}

// ---- sounds and animations

const std::vector<AudioClipRef>*
Zerk_Movement_BootsOnGround::nestedClips(const std::vector<NestedSound>& sounds, int jump) const {
    if (jump < 0 || static_cast<size_t>(jump) >= sounds.size())
        return nullptr;
    return &sounds[static_cast<size_t>(jump)].clips;
}

// Chooses the clip once, on the sender, and sends only its index, so that all copies play the same
// one. This relies on each client having the same lists in the same order; an empty list sends
// nothing.
void Zerk_Movement_BootsOnGround::sendSound(Zerk_PlayerBehaviour& pb, int soundID, int id2,
                                            const std::vector<AudioClipRef>& clips) const {
    if (clips.empty() || !pb.view())
        return;
    const int clip = pb.random().range(0, static_cast<int>(clips.size()));
    pb.view()->rpc("MovementPlaySound", Net::RpcTarget::All,
                   {int32_t{soundID}, int32_t{id2}, int32_t{clip}});
}

void Zerk_Movement_BootsOnGround::PlaySound(Zerk_PlayerBehaviour& pb, int soundID, int id2,
                                            int arrayID) const {
    AudioSource* source = pb.movementSoundSource.get();
    if (!source)
        return;
    const std::vector<AudioClipRef>* clips = nullptr;
    // 0 is the exhausted breath, which gives way to a sound already playing; 1 is a jump and 2 a
    // landing, with id2 as the jump number. An unknown soundID ends below without a warning.
    if (soundID == 0) {
        if (source->isPlaying())
            return;
        clips = &staminaExhaustedSound;
    } else if (soundID == 1) {
        clips = nestedClips(jumpSound, id2);
    } else if (soundID == 2) {
        clips = nestedClips(jumpLandSound, id2);
    }
    // The indices come from another client: one that names no clip plays nothing.
    if (!clips || arrayID < 0 || static_cast<size_t>(arrayID) >= clips->size()) {
        if (soundID >= 0 && soundID <= 2)
            pb.log().warning("[Movement] No movement sound {} / {} / {}; nothing is played.",
                             soundID, id2, arrayID);
        return;
    }
    source->playOneShot((*clips)[static_cast<size_t>(arrayID)]);
}

void Zerk_Movement_BootsOnGround::PlayAnimation(Zerk_PlayerBehaviour& pb, int id, int id2) const {
    if (id != 0 || jumpAnimations.empty() || !pb.thirdPersonPlayerModel)
        return;
    // Jumps beyond the list reuse its last trigger: with two triggers, jump number 3 plays trigger
    // 1.
    const int last = static_cast<int>(jumpAnimations.size()) - 1;
    if (Animator* animator = pb.thirdPersonPlayerModel->getComponentInChildren<Animator>())
        animator->setTrigger(jumpAnimations[static_cast<size_t>(std::clamp(id2, 0, last))]);
}

// ---- water

void Zerk_Movement_BootsOnGround::OnTriggerEnterRelay(Zerk_PlayerBehaviour& pb,
                                                      Physics::Collider& col) const {
    Zerk_SwimmingTrigger* water = waterOf(col);
    if (!water)
        return;
    // A remote copy only tracks the water for the splash; stance and velocity reach it through the
    // stream.
    if (BootsOnGroundSyncRuntimeData* s = synced(pb)) {
        if (!s->isSwimming)
            playEnterSound(pb, *water, s->lastSwimmingSoundPlayed);
        s->isSwimming = true;
        return;
    }
    BootsOnGroundRuntimeData* d = live(pb);
    if (!d)
        return;
    pb.log().info("[Player] Entered swimming trigger. Entering swim state.");
    // Has to come before the state changes, or the player would already count as swimming and the
    // splash would never play.
    if (!d->isSwimming())
        playEnterSound(pb, *water, d->lastSwimmingSoundPlayed);
    d->state = BootsOnGroundRuntimeData::Swimming;
    d->swimmingCurrent = Ref<Zerk_SwimmingTrigger>(water);
    // Carries the speed of entry into the water, where strokes clamp it or gliding lets it fade.
    d->swimmingWorldMoveDirection = d->moveDirection;
    if (!swimmingWeapon || !pb.weaponManager)
        return;
    const auto current = pb.weaponManager->GetCurrentlySelectedWeapon(pb);
    // Remembers the weapon only if it is not the swimming one, so entering a second volume while
    // swimming does not overwrite the weapon to return to.
    if (current && (*current)[0] != d->swimmingWeaponSlot)
        d->swimmingPreviousWeaponSlot = {(*current)[0], (*current)[1]};
    pb.weaponManager->PluginSelectWeapon(pb, d->swimmingWeaponSlot, 0, true);
}

void Zerk_Movement_BootsOnGround::OnTriggerExitRelay(Zerk_PlayerBehaviour& pb,
                                                     Physics::Collider& col) const {
    if (!waterOf(col))
        return;
    if (BootsOnGroundSyncRuntimeData* s = synced(pb)) {
        s->isSwimming = false;
        return;
    }
    BootsOnGroundRuntimeData* d = live(pb);
    if (!d || !d->isSwimming())
        return;
    pb.log().info("[Player] Exited swimming trigger. Exiting swim state.");
    // Holds back air control until moveOnFoot() finds the ground, so the hop keeps its direction.
    d->wasSwimming = true;
    d->swimmingCurrent = {};
    d->state = BootsOnGroundRuntimeData::Standing;
    // A small hop out of the water.
    d->moveDirection = d->swimmingWorldMoveDirection + glm::vec3(0, 1, 0);
    // The list stays empty until a weapon has been remembered on entry, so the size check guards
    // both index reads.
    if (swimmingWeapon && pb.weaponManager && d->swimmingPreviousWeaponSlot.size() == 2)
        pb.weaponManager->PluginSelectWeapon(pb, d->swimmingPreviousWeaponSlot[0],
                                             d->swimmingPreviousWeaponSlot[1], false);
}

void Zerk_Movement_BootsOnGround::OnCameraTriggerEnterRelay(Zerk_PlayerBehaviour& pb,
                                                            Physics::Collider& col) const {
    cameraInWater(pb, col, true);
}

void Zerk_Movement_BootsOnGround::OnCameraTriggerExitRelay(Zerk_PlayerBehaviour& pb,
                                                           Physics::Collider& col) const {
    cameraInWater(pb, col, false);
}

// The camera entering or leaving a water volume: underwater, and the HUD's view of it.
void Zerk_Movement_BootsOnGround::cameraInWater(Zerk_PlayerBehaviour& pb, Physics::Collider& col,
                                                bool under) const {
    // Needs live data, so remote copies ignore the camera. drown() reads the flag set below, and
    // only the controlling human player's HUD is changed.
    BootsOnGroundRuntimeData* d = live(pb);
    if (!waterOf(col) || !d)
        return;
    if (pb.isController && !pb.isBot)
        if (Zerk_PlayerHUDBase* hud = hudOf(pb))
            hud->DisplayUnderwater(under);
    d->isUnderwater = under;
}

// ---- state stream

namespace {

// What travels in the stream. A new field has to be added here, in stateFields() and in both
// halves of OnNetworkSerialize.
struct MovementState {
    glm::vec3 velocity{0};
    bool isGrounded = true;
    int32_t state = 0;
    bool isSprinting = false;
    std::string currentMaterial;
    bool playSlowWalkAnimation = false;
};

// The surface materials footsteps name (collider tags); any other travels as "".
const Net::NameTable kSurfaceMaterials{"Default",  "Dirt",  "Metal", "Wood",
                                       "Concrete", "Grass", "Water"};

template <class V, class S>
void stateFields(V& v, S& s) {
    v.vec3("velocity", s.velocity, -64.0, 64.0, 0.01);
    v.flag("isGrounded", s.isGrounded);
    // The range must cover every value of the State enum; its highest is Swimming, 3.
    v.integer("state", s.state, 0, 3);
    v.flag("isSprinting", s.isSprinting);
    v.name("currentMaterial", s.currentMaterial, kSurfaceMaterials);
    v.flag("playSlowWalkAnimation", s.playSlowWalkAnimation);
}

// Built on the first call and kept until the program ends, so StateFields() can hand out its
// address.
const Net::FieldTable& movementFields() {
    static const Net::FieldTable table =
        Net::declareFields<MovementState>(StateSection::Movement, "Movement");
    return table;
}

} // namespace

const Net::FieldTable* Zerk_Movement_BootsOnGround::StateFields() const {
    return &movementFields();
}

void Zerk_Movement_BootsOnGround::OnNetworkSerialize(Zerk_PlayerBehaviour& pb, Net::Stream& stream,
                                                     const Net::MessageInfo&) const {
    if (stream.isWriting()) {
        MovementState m;
        // Without live data the defaults go out: standing still on the ground.
        if (const BootsOnGroundRuntimeData* d = live(pb)) {
            // Filled by position, so the order here must match the declaration order of
            // MovementState.
            m = {pb.cc ? pb.cc->velocity() : glm::vec3(0),
                 d->isGrounded,
                 d->state,
                 d->isSprinting,
                 d->currentMaterial,
                 d->playSlowWalkAnimation};
        }
        return stream.writeState(movementFields(), m);
    }
    std::optional<MovementState> m = stream.readState<MovementState>(movementFields());
    // An unreadable state leaves the previous view as it was.
    if (!m)
        return;
    // Also null when the slot holds live data, as after this client stops simulating the player;
    // the new view then replaces it.
    BootsOnGroundSyncRuntimeData* held = synced(pb);
    if (!held) {
        auto made = std::make_unique<BootsOnGroundSyncRuntimeData>();
        held = made.get();
        pb.customMovementData = std::move(made);
    }
    BootsOnGroundSyncRuntimeData& s = *held;
    // Copied field by field because isSwimming and the splash time belong to the local triggers
    // and must survive an update.
    s.velocity = m->velocity;
    s.isGrounded = m->isGrounded;
    s.state = m->state;
    s.isSprinting = m->isSprinting;
    s.currentMaterial = std::move(m->currentMaterial);
    s.playSlowWalkAnimation = m->playSlowWalkAnimation;
}

// ---- queries

bool Zerk_Movement_BootsOnGround::CanFire(Zerk_PlayerBehaviour& pb) const {
    const BootsOnGroundRuntimeData* d = live(pb);
    // Blocks firing only during a sprint on the ground; a jump out of a sprint permits it, and so
    // does a copy without live data.
    return !d || !(d->isSprinting && d->isGrounded);
}

bool Zerk_Movement_BootsOnGround::IsRunning(Zerk_PlayerBehaviour& pb) const {
    if (const BootsOnGroundRuntimeData* d = live(pb))
        return d->isSprinting;
    const BootsOnGroundSyncRuntimeData* s = synced(pb);
    return s && s->isSprinting;
}

int Zerk_Movement_BootsOnGround::GetCurrentWeaponMoveAnimation(Zerk_PlayerBehaviour& pb) const {
    const BootsOnGroundRuntimeData* d = live(pb);
    const BootsOnGroundSyncRuntimeData* s = synced(pb);
    const bool onGround = d ? d->isGrounded : s && s->isGrounded;
    if (!onGround || sqrLength(GetVelocity(pb)) <= 0.5f)
        return 0;
    return IsRunning(pb) ? 2 : 1;
}

float Zerk_Movement_BootsOnGround::GetCurrentWalkAnimationSpeed(Zerk_PlayerBehaviour& pb) const {
    const BootsOnGroundRuntimeData* d = live(pb);
    const BootsOnGroundSyncRuntimeData* s = synced(pb);
    const bool onGround = d ? d->isGrounded : s && s->isGrounded;
    const glm::vec3 velocity = GetVelocity(pb);
    if (!onGround || sqrLength(velocity) <= 0.1f)
        return 1;
    // Playback follows the real speed: 3 units per second against a walkSpeed of 6 gives 0.5. A
    // configured speed of zero returns 1 instead of dividing.
    const float full = IsRunning(pb) ? sprintSpeed : walkSpeed;
    return full > 0 ? glm::length(velocity) / full : 1;
}

glm::vec3 Zerk_Movement_BootsOnGround::GetMovementDirection(Zerk_PlayerBehaviour& pb) const {
    const BootsOnGroundRuntimeData* d = live(pb);
    // Remote copies have no local direction and return zero; the zero test also keeps normalize()
    // from dividing by a zero length.
    if (!d || sqrLength(d->localMoveDirection) == 0)
        return glm::vec3(0);
    return glm::normalize(d->localMoveDirection);
}

glm::vec3 Zerk_Movement_BootsOnGround::GetVelocity(Zerk_PlayerBehaviour& pb) const {
    // The controlling client reads the character controller directly; others use the last velocity
    // received, or zero before the first one.
    if (pb.isController && pb.cc)
        return pb.cc->velocity();
    if (const BootsOnGroundSyncRuntimeData* s = synced(pb))
        return s->velocity;
    return glm::vec3(0);
}

// ---- the swimming weapon

WeaponsFromPlugin
Zerk_Movement_BootsOnGround::WeaponsToInjectIntoWeaponManager(Zerk_PlayerBehaviourBase&) const {
    WeaponsFromPlugin weapons;
    if (swimmingWeapon)
        weapons.weaponsInSlot.push_back({swimmingWeapon, {}});
    return weapons;
}

void Zerk_Movement_BootsOnGround::ReportSlotOfInjectedWeapons(Zerk_PlayerBehaviourBase& base,
                                                              int slot) const {
    auto* pb = dynamic_cast<Zerk_PlayerBehaviour*>(&base);
    if (!pb)
        return;
    bool created = false;
    // The slot may be reported before the first simulated frame, so this call creates the live
    // data if needed instead of losing the number.
    liveData(*pb, created).swimmingWeaponSlot = slot;
}

} // namespace Zerk
